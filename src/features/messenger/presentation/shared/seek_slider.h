#pragma once

#include <QColor>
#include <QSlider>

#include <optional>

// A position slider where a press on the track seeks there at once (then drags from there),
// as players' bars do; a plain slider would only step a page towards the press.
class SeekSlider : public QSlider {
    Q_OBJECT
public:
    // The track's look: the played part from the start edge to the handle, the rest after it.
    struct Track {
        QColor played;
        QColor rest;
        int thickness = 4;
        int handle = 12;
    };

    explicit SeekSlider(QWidget* parent = nullptr);
    // Style sheets name the part left of the handle, whatever the direction: right to left,
    // the played part is the other one, so the sheet follows the layout direction.
    void setTrack(const Track& track);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyTrack();

    std::optional<Track> track_;
};
