#pragma once

#include "core/theme/app_theme_mode.h"

#include <QWidget>

class ThemeIconButton;

// A pill of three icon buttons (light, system, dark) with the current mode highlighted.
// Pressing a button asks for its mode, also when it is the current one.
class ThemeModeSwitcher : public QWidget {
    Q_OBJECT
public:
    explicit ThemeModeSwitcher(QWidget* parent = nullptr);

    void setMode(AppThemeMode mode);
    AppThemeMode mode() const { return mode_; }
    void setCompact(bool compact);
    void setDark(bool dark);
    void retranslate();
    ThemeIconButton* buttonFor(AppThemeMode mode) const;

Q_SIGNALS:
    void modeRequested(AppThemeMode mode);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    AppThemeMode mode_ = AppThemeMode::system;
    bool dark_ = false;
    ThemeIconButton* light_;
    ThemeIconButton* system_;
    ThemeIconButton* darkButton_;
};
