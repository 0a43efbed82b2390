/*
 * Builds a row of three icon buttons and turns their clicks into mode requests. A click alone
 * highlights nothing: the receiver of modeRequested has to call setMode() for the selection to
 * move. Theme, size and language changes are likewise pushed in from outside and passed on to the
 * buttons.
 */
#include "core/theme/theme_mode_switcher.h"

#include "core/theme/app_neutral_colors.h"
#include "core/theme/theme_icon_button.h"
#include "translations/app_translations.h"

#include <QHBoxLayout>
#include <QPainter>

ThemeModeSwitcher::ThemeModeSwitcher(QWidget* parent)
    : QWidget(parent),
      light_(new ThemeIconButton(AppIconGlyph::sun, this)),
      system_(new ThemeIconButton(AppIconGlyph::monitor, this)),
      darkButton_(new ThemeIconButton(AppIconGlyph::moon, this)) {
    setObjectName(QStringLiteral("themeModeSwitcher"));
    light_->setObjectName(QStringLiteral("lightModeButton"));
    system_->setObjectName(QStringLiteral("systemModeButton"));
    darkButton_->setObjectName(QStringLiteral("darkModeButton"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(2);
    for (auto [button, mode] : {std::pair{light_, AppThemeMode::light}, std::pair{system_, AppThemeMode::system},
                                std::pair{darkButton_, AppThemeMode::dark}}) {
        layout->addWidget(button);
        // The mode is copied by an init-capture, since a plain capture of a structured binding is
        // not allowed before C++20.
        connect(button, &QAbstractButton::clicked, this, [this, mode = mode] { Q_EMIT modeRequested(mode); });
    }
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The buttons are not visible yet, so the starting selection appears without an animation.
    setMode(mode_);
    retranslate();
}

// The system button also answers for a value outside the enumeration, so the result is never null.
ThemeIconButton* ThemeModeSwitcher::buttonFor(AppThemeMode mode) const {
    switch (mode) {
    case AppThemeMode::light: return light_;
    case AppThemeMode::dark: return darkButton_;
    case AppThemeMode::system: break;
    }
    return system_;
}

// Exactly one button ends up selected for each of the three modes. No signal is sent, so a handler
// of modeRequested can call this without a loop.
void ThemeModeSwitcher::setMode(AppThemeMode mode) {
    mode_ = mode;
    light_->setSelected(mode == AppThemeMode::light);
    system_->setSelected(mode == AppThemeMode::system);
    darkButton_->setSelected(mode == AppThemeMode::dark);
}

void ThemeModeSwitcher::setCompact(bool compact) {
    // With margins of 4 and gaps of 2 the row is 144 pixels wide, or 126 when compact.
    for (ThemeIconButton* button : {light_, system_, darkButton_}) button->setSide(compact ? 38 : 44);
}

void ThemeModeSwitcher::setDark(bool dark) {
    dark_ = dark;
    for (ThemeIconButton* button : {light_, system_, darkButton_}) button->setDark(dark);
    update();
}

// Call again after a language change. The buttons show only icons, so the tool tip doubles as the
// accessible name and must be set first.
void ThemeModeSwitcher::retranslate() {
    light_->setToolTip(AppTranslations::text(QStringLiteral("light_mode")));
    system_->setToolTip(AppTranslations::text(QStringLiteral("system_mode")));
    darkButton_->setToolTip(AppTranslations::text(QStringLiteral("dark_mode")));
    light_->setAccessibleName(light_->toolTip());
    system_->setAccessibleName(system_->toolTip());
    darkButton_->setAccessibleName(darkButton_->toolTip());
}

void ThemeModeSwitcher::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset lets the 1 pixel border fall on whole pixels.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor fill = AppNeutralColors::raisedSurface(dark_);
    fill.setAlphaF(dark_ ? 0.92 : 0.96);
    painter.setPen(QPen(AppNeutralColors::border(dark_), 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(box, 16, 16);
}
