#pragma once

#include <QPushButton>

#include <optional>

#include "core/theme/app_icon_glyph.h"

class CircularProgressIndicator;

// The settings screen's buttons: outlined, filled or tonal, at least 44 pixels high, with an
// optional icon that a small spinner replaces while busy (and presses do nothing then).
class SettingsButton : public QPushButton {
    Q_OBJECT
public:
    enum class Style { outlined, filled, tonal };

    SettingsButton(Style style, const QString& text, std::optional<AppIconGlyph> glyph, bool isDark,
                   QWidget* parent = nullptr);

    void setBusy(bool busy);
    bool isBusy() const { return busy_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyLook();

    Style style_;
    std::optional<AppIconGlyph> glyph_;
    bool dark_;
    bool busy_ = false;
    CircularProgressIndicator* spinner_;
};
