#pragma once

#include "core/theme/app_icon_glyph.h"

#include <QAbstractButton>

class HoverAnimation;

// One square icon button of the theme-mode switcher; the selected one is tinted.
class ThemeIconButton : public QAbstractButton {
    Q_OBJECT
public:
    ThemeIconButton(AppIconGlyph glyph, QWidget* parent = nullptr);

    void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    void setSide(int side);
    void setDark(bool dark);

    QSize sizeHint() const override { return {side_, side_}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    AppIconGlyph glyph_;
    bool selected_ = false;
    bool dark_ = false;
    int side_ = 44;
    HoverAnimation* selection_;
};
