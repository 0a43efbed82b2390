#pragma once

#include <QFrame>

#include <optional>

#include "core/theme/app_icon_glyph.h"

class QHBoxLayout;
class QLabel;

// A full-width rounded box with a mark and a bold message in the muted text colour; room at
// its end for a button.
class SettingsNotice : public QFrame {
    Q_OBJECT
public:
    // No glyph: a small spinner as the mark.
    SettingsNotice(std::optional<AppIconGlyph> glyph, const QString& message, bool isDark,
                   std::optional<QColor> markColor = std::nullopt, QWidget* parent = nullptr);

    QString message() const;
    void addTrailing(QWidget* widget);

private:
    QHBoxLayout* row_;
    QLabel* text_;
};
