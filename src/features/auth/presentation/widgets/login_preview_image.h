#pragma once

#include <QEasingCurve>
#include <QElapsedTimer>
#include <QImage>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <functional>
#include <optional>

class OnScreenWatch;
class QTimer;

// The floating product picture of the showcase: a glow behind it and the picture drifting
// up and down by 12 every 4200 ms while growing a little.
//
// The widget wakes and repaints only when the picture's drawn rectangle (in whole pixels)
// changes, and then only that rectangle, from the one picture it keeps at its drawn size: an idle
// sign-in screen must not cost a core, nor hold copies of what it can paint again. The motion runs only while someone can see it.
class LoginPreviewImage : public QWidget {
    Q_OBJECT
public:
    // Paints what lies behind the preview: the given part of `owner`, in `owner`'s coordinates;
    // its smooth shading alone, or alone what the shading leaves out (fine details).
    using BackdropPainter = std::function<void(QPainter& painter, const QRect& area, bool shading)>;

    explicit LoginPreviewImage(QWidget* parent = nullptr);

    void setCompact(bool compact);
    void setPictureHeight(int height);
    void setDark(bool dark);
    // With a backdrop the preview paints what lies behind it itself and is an opaque widget: a
    // step of the motion then repaints nothing below it. The smooth shading behind it, with the
    // glow, is kept at a quarter of the size each way and drawn filtered: it looks the same, for
    // a sixteenth of the memory, and a step costs a filtered copy instead of every gradient.
    void setBackdrop(QWidget* owner, BackdropPainter paint);
    // What lies behind changed (its look, the owner's size): it is painted again.
    void invalidateBackdrop();
    bool isAnimating() const;
    // The eased float value t (0 to 1) now.
    qreal floatValue() const { return float_; }
    // Moves the motion to t, as a tick does; repaints only when the drawn rectangle changes.
    void setFloatValue(qreal t);
    // The eased value `ms` milliseconds into the motion.
    qreal floatAt(qint64 ms) const;
    // The same, in as many steps from 0 to 1 as the picture's fastest edge travels pixels:
    // the values a running motion shows.
    qreal steppedFloatAt(qint64 ms) const;
    int motionSteps() const;
    // How far the motion has run, in ms: it stands still while the picture is not seen.
    qint64 elapsedMs() const;
    // Where the picture is drawn at t, in whole pixels of this widget.
    QRect pictureRectFor(qreal t) const;
    QRect drawnRect() const { return drawn_; }
    // How far the picture is moved down for t (5 at 0, -7 at 1) and its scale.
    static qreal offsetFor(qreal t) { return 5 - 12 * t; }
    static qreal scaleFor(qreal t) { return 0.99 + 0.025 * t; }
    // The images kept for painting, in bytes (the decoded asset is not kept, nor the backdrop at
    // full size).
    qint64 keptImageBytes() const;

    QSize sizeHint() const override { return {600, height_}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // A new size, placement or look: everything is drawn again.
    void relayout();
    void tick();
    void setRunning(bool running);
    void renderShading(QPoint at);
    void extendShadingBeyond(const QRect& owner);
    void renderPicture(QSize size);

    bool compact_ = false;
    bool dark_ = false;
    int height_ = 440;
    qreal float_ = 0;
    // The asset's size; the picture itself is decoded only to make `base_`.
    QSize pictureSize_;
    struct StepsKey {
        QSize size;
        bool compact;
        bool rtl;
        bool operator==(const StepsKey&) const = default;
    };
    mutable std::optional<StepsKey> stepsKey_;
    mutable int steps_ = 1;
    QEasingCurve easeInOut_;
    QTimer* ticker_;
    OnScreenWatch* onScreen_;
    // Runs while the picture is on screen; the time shown before is kept across hiding.
    QElapsedTimer clock_;
    qint64 elapsedBefore_ = 0;
    QRect drawn_;
    QPointer<QWidget> backdropOwner_;
    BackdropPainter paintBackdrop_;
    // The shading behind the picture (the owner's, if any) with the glow over it, coarse, and
    // where in the owner and for which look it was taken.
    QImage shading_;
    QPoint shadingAt_;
    QSize shadingSize_;
    QColor shadingPrimary_;
    // The picture at the largest size it is drawn at.
    QImage base_;
};
