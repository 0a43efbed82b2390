#pragma once

#include "core/theme/app_icon_glyph.h"

#include <QAbstractButton>

// One tile of the contact panel's action row: a 20-pixel icon over its label, 62 pixels high.
// An inert tile looks the same and ignores taps.
class InfoActionTile : public QAbstractButton {
    Q_OBJECT
public:
    InfoActionTile(AppIconGlyph icon, const QString& label, bool isDark, QWidget* parent = nullptr);
    void setInert(bool inert);
    bool isInert() const { return inert_; }
    QSize sizeHint() const override { return {72, tileHeight}; }

    static constexpr int tileHeight = 62;

Q_SIGNALS:
    void tapped();

protected:
    void paintEvent(QPaintEvent*) override;

private:
    AppIconGlyph icon_;
    bool dark_;
    bool inert_ = false;
};
