#pragma once

#include "core/theme/app_icon_glyph.h"
#include "features/auth/presentation/login_look.h"

#include <QToolButton>

#include <optional>

// A bold text link in the primary colour, optionally with a leading icon.
class TextLinkButton : public QToolButton {
    Q_OBJECT
public:
    explicit TextLinkButton(std::optional<AppIconGlyph> glyph = std::nullopt, QWidget* parent = nullptr);
    // Shown literally: an "&" in a translation is never taken as a shortcut.
    void setLabel(const QString& label);
    void applyLook(const LoginLook& look);

private:
    std::optional<AppIconGlyph> glyph_;
};
