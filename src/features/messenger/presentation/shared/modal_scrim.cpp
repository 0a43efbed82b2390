#include "features/messenger/presentation/shared/modal_scrim.h"

#include <QDialog>
#include <QEvent>
#include <QPainter>

ModalScrim::ModalScrim(QWidget* window) : QWidget(window) {
    setObjectName(QStringLiteral("modalScrim"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    window->installEventFilter(this);
    setGeometry(window->rect());
    raise();
    show();
}

ModalScrim* ModalScrim::coverWhileOpen(QWidget* window, QDialog* dialog) {
    if (!window || !dialog) return nullptr;
    auto* scrim = new ModalScrim(window);
    connect(dialog, &QDialog::finished, scrim, &QObject::deleteLater);
    connect(dialog, &QObject::destroyed, scrim, &QObject::deleteLater);
    return scrim;
}

bool ModalScrim::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    return false;
}

void ModalScrim::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), QColor(0, 0, 0, 138));
}
