/*
 * Styles a push button through a generated style sheet and swaps its icon for a spinner while
 * busy. applyLook is the one place that derives colours, icon and padding from the style, palette,
 * busy flag, enabled state and layout direction; the constructor, setBusy and a change of the
 * enabled state call it. setBusy leaves the enabled state to the caller.
 */
#include "features/messenger/presentation/settings/settings_button.h"

#include <QEvent>

#include "core/theme/app_colors.h"
#include "core/theme/app_icon.h"
#include "core/theme/app_neutral_colors.h"
#include "core/theme/circular_progress_indicator.h"

namespace {

constexpr int glyphSize = 18;

// Alpha is written as a fraction, so an alpha of 51 becomes 0.2.
QString rgba(const QColor& color) {
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(color.red()).arg(color.green()).arg(color.blue()).arg(color.alphaF());
}

}  // namespace

SettingsButton::SettingsButton(Style style, const QString& text, std::optional<AppIconGlyph> glyph, bool isDark,
                               QWidget* parent)
    : QPushButton(text, parent), style_(style), glyph_(glyph), dark_(isDark),
      spinner_(new CircularProgressIndicator(this, glyphSize, 2.2)) {
    setAccessibleName(text);
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(44);
    setIconSize(QSize(glyphSize, glyphSize));
    spinner_->hide();
    applyLook();
}

void SettingsButton::setBusy(bool busy) {
    if (busy_ == busy) return;
    busy_ = busy;
    spinner_->setVisible(busy);
    applyLook();
}

void SettingsButton::resizeEvent(QResizeEvent* event) {
    QPushButton::resizeEvent(event);
    // The spinner is in no layout, so it is placed by hand on each resize. At a width of 120 it
    // starts at 16, or at 120 - 16 - 18 = 86 from right to left.
    const int x = layoutDirection() == Qt::RightToLeft ? width() - 16 - glyphSize : 16;
    spinner_->move(x, (height() - glyphSize) / 2);
}

void SettingsButton::changeEvent(QEvent* event) {
    QPushButton::changeEvent(event);
    // Only this event type may lead to applyLook: setting a style sheet sends a style change back
    // to this method, so reacting to that one would recurse.
    if (event->type() == QEvent::EnabledChange) applyLook();
}

void SettingsButton::applyLook() {
    const QColor accent = AppColors::messengerAccentFor(dark_);
    const QColor strong = AppNeutralColors::strongText(dark_);
    const QColor muted = AppNeutralColors::mutedText(dark_);
    QColor fg = strong;
    QString background = QStringLiteral("transparent");
    QString hover;
    QString border = QStringLiteral("1px solid ") + rgba(AppNeutralColors::border(dark_));
    switch (style_) {
    case Style::outlined:
        hover = rgba(QColor(accent.red(), accent.green(), accent.blue(), 20));
        break;
    case Style::filled:
        fg = Qt::white;
        background = rgba(accent);
        hover = rgba(accent.lighter(110));
        border = QStringLiteral("none");
        break;
    case Style::tonal:
        fg = dark_ ? accent.lighter(140) : accent.darker(115);
        background = rgba(QColor(accent.red(), accent.green(), accent.blue(), dark_ ? 56 : 34));
        hover = rgba(QColor(accent.red(), accent.green(), accent.blue(), dark_ ? 76 : 50));
        border = QStringLiteral("none");
        break;
    }
    // Comes after the switch so that it overrides the style's colours. Hover equals the
    // background, so the pointer gets no response, and an outlined button stays transparent.
    if (!isEnabled()) {
        fg = muted;
        if (style_ != Style::outlined) background = rgba(QColor(muted.red(), muted.green(), muted.blue(), 36));
        hover = background;
    }
    // fg is final from here on, so the spinner and icon match the text, muted when disabled.
    spinner_->setColor(fg);
    if (glyph_ && !busy_) setIcon(AppIcon::icon(*glyph_, glyphSize, fg, layoutDirection() == Qt::RightToLeft));
    else setIcon(QIcon());
    // Room for the spinner where the icon was.
    const int leading = busy_ ? 16 + glyphSize + 8 : 16;
    // Style sheet padding names physical sides, so they are swapped by hand. While busy the
    // leading side is 16 + 18 + 8 = 42 and the other stays 16.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // Each arg call fills the lowest numbers left: the four strings take %1 to %4, then come the
    // right padding, the left padding and the focus colour. Reordering the calls would mix them
    // up.
    setStyleSheet(QStringLiteral("QPushButton { color: %1; background: %2; border: %3; border-radius: 12px;"
                                 " padding: 12px %5px 12px %6px; font-weight: 600; }"
                                 "QPushButton:hover { background: %4; }"
                                 "QPushButton:focus { outline: none; border: 2px solid %7; }")
                      .arg(rgba(fg), background, border, hover.isEmpty() ? background : hover)
                      .arg(rtl ? leading : 16)
                      .arg(rtl ? 16 : leading)
                      .arg(rgba(accent)));
}
