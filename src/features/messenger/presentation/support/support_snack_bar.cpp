/*
 * Shows one short text near the bottom edge of its parent and hides it again when a single-shot
 * timer runs out. The label filters its parent's events, so a resize moves it while it is on
 * screen. While hidden it ignores resizes, because showMessage places it afresh before showing it.
 * The parent must not be null.
 */
#include "features/messenger/presentation/support/support_snack_bar.h"

#include "features/messenger/presentation/support/support_look.h"

#include <QAccessible>
#include <QEvent>
#include <QTimer>

SupportSnackBar::SupportSnackBar(QWidget* parent) : QLabel(parent), timer_(new QTimer(this)) {
    setObjectName(QStringLiteral("supportSnackBar"));
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setAlignment(Qt::AlignCenter);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    timer_->setSingleShot(true);
    timer_->setInterval(durationMs);
    connect(timer_, &QTimer::timeout, this, &QWidget::hide);
    parent->installEventFilter(this);
    setDark(false);
    hide();
}

void SupportSnackBar::setDark(bool dark) {
    const QColor fill = dark ? QColor::fromRgba(0xFFE7ECF5) : QColor::fromRgba(0xFF1B2434);
    const QColor ink = dark ? QColor::fromRgba(0xFF12172A) : QColor::fromRgba(0xFFF5F7FF);
    setStyleSheet(QStringLiteral("#supportSnackBar { background: %1; color: %2; border-radius: 12px; padding: 12px 18px; font-weight: 600; }")
                      .arg(SupportLook::rgba(fill), SupportLook::rgba(ink)));
}

void SupportSnackBar::showMessage(const QString& message) {
    setText(message);
    setAccessibleName(message);
    place();
    show();
    raise();
    // Starting a running timer restarts it, so a newer message gets its full four seconds.
    timer_->start();
    QAccessibleEvent event(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

bool SupportSnackBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible()) place();
    return QLabel::eventFilter(watched, event);
}

void SupportSnackBar::place() {
    const QWidget* host = parentWidget();
    // A host 400 wide gives a label of 352, one 1000 wide gives 560, and one 180 wide gives the
    // floor of 160. The width is fixed before adjustSize, so the height fits the wrapped text.
    const int width = qMin(560, host->width() - 48);
    setFixedWidth(qMax(160, width));
    adjustSize();
    move((host->width() - this->width()) / 2, host->height() - height() - 24);
}
