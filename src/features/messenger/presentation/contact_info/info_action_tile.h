#pragma once

#include "core/theme/app_icon_glyph.h"

#include <QAbstractButton>
#include <QFont>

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
    // How the label fits `width` under the icon: on one line, made smaller (to 85 % at least)
    // when that is enough; else, when it has words, on two lines; else cut with an ellipsis.
    struct LabelLayout {
        QFont font;
        int lines = 1;
        bool elided = false;
    };
    static LabelLayout labelLayout(const QFont& tileFont, const QString& label, int width);

Q_SIGNALS:
    void tapped();

protected:
    void paintEvent(QPaintEvent*) override;

private:
    AppIconGlyph icon_;
    bool dark_;
    bool inert_ = false;
};
