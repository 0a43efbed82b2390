#pragma once

#include "core/theme/app_icon_glyph.h"

#include <QAbstractButton>

#include <optional>

// The shared round icon button: 44 × 44 with a 19-pixel icon, tinted in the accent when
// active. Without an action it looks the same and ignores presses.
class MessengerActionIcon : public QAbstractButton {
    Q_OBJECT
public:
    struct Values {
        AppIconGlyph icon = AppIconGlyph::info;
        bool isDark = false;
        // Whether a press does something (the owner connects `tapped`).
        bool hasAction = true;
        std::optional<QString> tooltip;
        bool isActive = false;
        bool operator==(const Values&) const = default;
    };

    explicit MessengerActionIcon(const Values& values, QWidget* parent = nullptr);
    void setValues(const Values& values);
    const Values& values() const { return values_; }
    QSize sizeHint() const override { return {side, side}; }

    static constexpr int side = 44;
    static constexpr int iconSize = 19;

Q_SIGNALS:
    // A press while the button has an action.
    void tapped();

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;

private:
    void apply();

    Values values_;
};
