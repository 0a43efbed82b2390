#pragma once

#include <QAbstractButton>
#include <QColor>

#include "core/theme/app_icon_glyph.h"

// One round button of the call screen: a 66-pixel circle with its icon, ringed by a thin white
// line, and its label in bold white under it. The whole circle takes the press.
class CallActionButton : public QAbstractButton {
    Q_OBJECT
public:
    struct Values {
        AppIconGlyph icon = AppIconGlyph::callEnd;
        QString label;
        QColor background;
        QColor foreground = Qt::white;
        bool operator==(const Values&) const = default;
    };

    explicit CallActionButton(QWidget* parent = nullptr);
    void setValues(const Values& values);
    const Values& values() const { return values_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    static constexpr int circle = 66;
    static constexpr int iconSize = 28;
    static constexpr int labelGap = 8;

protected:
    void paintEvent(QPaintEvent*) override;
    bool hitButton(const QPoint& pos) const override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;

private:
    QFont labelFont() const;
    QRectF circleRect() const;

    Values values_;
    bool hovered_ = false;
};
