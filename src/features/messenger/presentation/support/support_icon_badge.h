#pragma once

#include "core/theme/app_icon_glyph.h"

#include <QWidget>

// A square badge with a faint accent gradient and the icon in the accent colour.
class SupportIconBadge : public QWidget {
    Q_OBJECT
public:
    SupportIconBadge(AppIconGlyph glyph, int side, QWidget* parent = nullptr);
    void setDark(bool dark);
    void setGlyph(AppIconGlyph glyph);
    QSize sizeHint() const override { return {side_, side_}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    AppIconGlyph glyph_;
    int side_;
    bool dark_ = false;
};
