#pragma once

#include "core/theme/app_icon_glyph.h"
#include "features/auth/presentation/login_look.h"

#include <QWidget>

class HoverAnimation;

// One tile of the feature strip: an icon tile, a bold title and a one-line subtitle. It
// lifts and gains a tinted border while the pointer is over it.
class FeatureItem : public QWidget {
    Q_OBJECT
public:
    // The visible tile; the widget keeps room around it for the lift and the shadow.
    static constexpr int faceWidth = 332;
    static constexpr int faceHeight = 76;
    static constexpr int sideRoom = 8;
    static constexpr int topRoom = 4;
    static constexpr int bottomRoom = 14;
    static constexpr int tileWidth = faceWidth + 2 * sideRoom;
    static constexpr int tileHeight = faceHeight + topRoom + bottomRoom;

    FeatureItem(AppIconGlyph glyph, QString titleKey, QString subtitleKey, QWidget* parent = nullptr);

    void retranslate();
    void applyLook(const LoginLook& look);
    bool isHovered() const;
    QString title() const { return title_; }
    QString subtitle() const { return subtitle_; }
    QSize sizeHint() const override { return {tileWidth, tileHeight}; }

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;

private:
    AppIconGlyph glyph_;
    QString titleKey_, subtitleKey_;
    QString title_, subtitle_;
    LoginLook look_;
    HoverAnimation* hover_;
};
