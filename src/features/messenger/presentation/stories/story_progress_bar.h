#pragma once

#include <QColor>
#include <QList>
#include <QWidget>

#include <functional>

class QTimer;

// One thin segment per story item; those up to the shown one are bright. A segment that
// changes fades to its new colour; the time comes from a clock a test can stand in for.
class StoryProgressBar : public QWidget {
    Q_OBJECT
public:
    using Clock = std::function<qint64()>;  // milliseconds

    explicit StoryProgressBar(QWidget* parent = nullptr);

    void setClock(Clock clock);
    void setProgress(int count, int currentIndex);
    int count() const { return count_; }
    int currentIndex() const { return current_; }
    // The colour segment `index` shows now.
    QColor segmentColor(int index) const;

    static constexpr int fadeMs = 180;
    static constexpr int segmentGap = 5;
    static QColor reached() { return QColor(255, 255, 255, 235); }
    static QColor ahead() { return QColor(255, 255, 255, 77); }

    QSize sizeHint() const override { return {200, 3}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    struct Fade {
        QColor from;
        QColor to;
        qint64 startedAt = 0;
    };
    qint64 now() const;

    Clock clock_;
    int count_ = 0;
    int current_ = 0;
    QList<Fade> fades_;
    QTimer* frames_;
};
