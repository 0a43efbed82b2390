/*
 * Swaps a button's icon for a spinner without letting the label move. setBusy() and setInk() share
 * busy_ and icon_: an icon colour set while the button is busy is only stored, and shows once
 * setBusy(false) draws the icon again, while the spinner takes its colour at once.
 */
#include "features/messenger/presentation/support/support_busy_button.h"

#include "core/theme/app_icon.h"
#include "core/theme/circular_progress_indicator.h"

SupportBusyButton::SupportBusyButton(AppIconGlyph glyph, const QString& role, QWidget* parent)
    : QPushButton(parent), glyph_(glyph), spinner_(new CircularProgressIndicator(this, 16, 2.2)) {
    setProperty("supportRole", role);
    setCursor(Qt::PointingHandCursor);
    setIconSize(QSize(18, 18));
    spinner_->hide();
    spinner_->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SupportBusyButton::setInk(const QColor& icon, const QColor& spinner) {
    icon_ = icon;
    spinner_->setColor(spinner);
    if (!busy_) setIcon(AppIcon::icon(glyph_, 18, icon_));
}

void SupportBusyButton::setBusy(bool busy) {
    busy_ = busy;
    setEnabled(!busy);
    // An empty pixmap of the icon's size keeps the text where it was.
    if (busy) {
        QPixmap blank(iconSize());
        blank.fill(Qt::transparent);
        setIcon(QIcon(blank));
    } else {
        setIcon(AppIcon::icon(glyph_, 18, icon_));
    }
    spinner_->setVisible(busy);
    placeSpinner();
}

void SupportBusyButton::resizeEvent(QResizeEvent* event) {
    QPushButton::resizeEvent(event);
    placeSpinner();
}

void SupportBusyButton::placeSpinner() {
    // Where the style draws the icon: at the start of the centred icon-and-text group.
    const int textWidth = fontMetrics().horizontalAdvance(text());
    // With a button 140 wide, an 18 px icon and a 70 px label, the group is 92 wide and starts at
    // 24. A 16 px spinner then sits at x 25, or at 99 in a right-to-left layout, where the icon is
    // on the other side of the label.
    const int group = iconSize().width() + 4 + textWidth;
    const int start = (width() - group) / 2;
    const int x = layoutDirection() == Qt::RightToLeft ? width() - start - iconSize().width() : start;
    spinner_->move(x + (iconSize().width() - spinner_->width()) / 2, (height() - spinner_->height()) / 2);
}
