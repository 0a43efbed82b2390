#pragma once

#include "core/theme/app_icon_glyph.h"

#include <QAbstractButton>

// A 42-pixel dark translucent circle with a white icon, for controls over pictures and video.
class ViewerIconButton : public QAbstractButton {
    Q_OBJECT
public:
    ViewerIconButton(AppIconGlyph icon, const QString& tooltip, QWidget* parent = nullptr);
    void setGlyph(AppIconGlyph icon);
    AppIconGlyph glyph() const { return icon_; }
    QSize sizeHint() const override { return {side, side}; }
    static constexpr int side = 42;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    AppIconGlyph icon_;
};
