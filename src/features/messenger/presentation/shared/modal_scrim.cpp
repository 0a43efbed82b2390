/*
 * Lays a translucent child over a window and ties its life to a dialog. coverWindowsWhileOpen
 * picks the windows, and coverWhileOpen makes one shade for each and reads the dialog's wishes.
 */
#include "features/messenger/presentation/shared/modal_scrim.h"

#include "features/messenger/presentation/shared/window_placement.h"

#include <QDialog>
#include <QEvent>
#include <QMouseEvent>
#include <QVariant>
#include <QPainter>

ModalScrim::ModalScrim(QWidget* window) : QWidget(window) {
    setObjectName(QStringLiteral("modalScrim"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    window->installEventFilter(this);
    setGeometry(window->rect());
    raise();
    // A child added to a window that is already visible stays hidden until shown.
    show();
}

ModalScrim* ModalScrim::coverWhileOpen(QWidget* window, QDialog* dialog) {
    if (!window || !dialog) return nullptr;
    auto* scrim = new ModalScrim(window);
    // Both properties are read once, so they must be set on the dialog before this call.
    const QVariant alpha = dialog->property(alphaProperty);
    if (alpha.isValid()) scrim->alpha_ = qBound(0, alpha.toInt(), 255);
    if (dialog->property(closesProperty).toBool()) {
        scrim->closes_ = dialog;
        scrim->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    }
    connect(dialog, &QDialog::finished, scrim, &QObject::deleteLater);
    // Covers a dialog deleted without finishing; a second deleteLater does no harm.
    connect(dialog, &QObject::destroyed, scrim, &QObject::deleteLater);
    return scrim;
}

void ModalScrim::coverWindowsWhileOpen(QDialog* dialog) {
    QWidget* opener = dialog && dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
    QWidget* main = WindowPlacement::mainWindowOf(opener);
    if (main) coverWhileOpen(main, dialog);
    // A dialog opened straight from the main window gets one shade, not two that would darken it
    // twice.
    if (opener && opener != main) coverWhileOpen(opener, dialog);
}

bool ModalScrim::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    return false;
}

void ModalScrim::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), QColor(0, 0, 0, alpha_));
}

void ModalScrim::mousePressEvent(QMouseEvent* event) {
    event->accept();
    // Null once the dialog is gone.
    if (closes_) closes_->reject();
}
