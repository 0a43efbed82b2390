#pragma once

#include <QSlider>

// A position slider where a press on the track seeks there at once (then drags from there),
// as players' bars do; a plain slider would only step a page towards the press.
class SeekSlider : public QSlider {
    Q_OBJECT
public:
    explicit SeekSlider(QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* event) override;
};
