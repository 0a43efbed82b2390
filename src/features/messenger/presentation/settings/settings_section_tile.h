#pragma once

#include <QAbstractButton>

#include "core/theme/app_icon_glyph.h"

class QVariantAnimation;

// One section of the settings chooser: the icon in a rounded square, the title and the
// subtitle on a line each; the current one is tinted in the accent colour, fading over 180 ms.
class SettingsSectionTile : public QAbstractButton {
    Q_OBJECT
public:
    SettingsSectionTile(AppIconGlyph glyph, QWidget* parent = nullptr);

    void setTexts(const QString& title, const QString& subtitle);
    void setDark(bool isDark);
    // Animated unless `animate` is false.
    void setCurrent(bool current, bool animate = true);
    bool isCurrent() const { return current_; }
    QString title() const { return title_; }

    QSize sizeHint() const override { return {220, 76}; }
    QSize minimumSizeHint() const override { return {140, 76}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    AppIconGlyph glyph_;
    QString title_;
    QString subtitle_;
    bool dark_ = false;
    bool current_ = false;
    qreal highlight_ = 0;
    QVariantAnimation* animation_;
};
