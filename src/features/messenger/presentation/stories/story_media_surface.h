#pragma once

#include "core/stories/story_item.h"

#include <QPointer>
#include <QWidget>

// What fills the story viewer's frame for one item: the text on a gradient without media, the
// video player for a video, else the picture fitted on black (an error note when it fails).
class StoryMediaSurface : public QWidget {
    Q_OBJECT
public:
    enum class Kind { text, picture, video };

    explicit StoryMediaSurface(QWidget* parent = nullptr);

    // Keeps the video's player while the same video stays.
    void setItem(const StoryItem& item, bool isDark);
    Kind kind() const { return kind_; }
    bool pictureFailed() const;
    QWidget* video() const { return video_; }

    static Kind kindOf(const StoryItem& item);
    // "Story" for a text story without text.
    static QString textOf(const StoryItem& item);

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    Kind kind_ = Kind::text;
    QString url_;
    QString text_;
    bool dark_ = false;
    QPointer<QWidget> video_;
};
