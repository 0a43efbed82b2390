#pragma once

#include <QImage>
#include <QPointF>
#include <QWidget>

// A picture fitted inside the view without cropping and centred; the wheel zooms (1× to 8×)
// around the pointer, dragging pans, a double click returns to the fitted size.
class PanZoomImageView : public QWidget {
    Q_OBJECT
public:
    explicit PanZoomImageView(QWidget* parent = nullptr);
    void setImage(const QImage& image);
    const QImage& image() const { return image_; }
    qreal zoom() const { return zoom_; }
    // Where the picture is drawn now.
    QRectF imageRect() const;

    static constexpr qreal maxZoom = 8.0;

protected:
    void paintEvent(QPaintEvent*) override;
    void wheelEvent(QWheelEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;

private:
    QRectF fittedRect() const;
    void clampPan();

    QImage image_;
    qreal zoom_ = 1.0;
    QPointF pan_;
    QPointF dragFrom_;
    bool dragging_ = false;
};
