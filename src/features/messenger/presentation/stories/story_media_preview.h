#pragma once

#include "features/messenger/presentation/stories/story_composer_media_selection.h"

#include <QImage>
#include <QWidget>

#include <optional>

class MessengerButton;
class StoryRoundButton;

// The composer's media area: the two pick buttons while nothing is chosen; the chosen photo
// (never enlarged) or a video placeholder, with the file's name and two replace buttons.
class StoryMediaPreview : public QWidget {
    Q_OBJECT
public:
    explicit StoryMediaPreview(bool isDark, QWidget* parent = nullptr);

    void setSelection(const std::optional<StoryComposerMediaSelection>& selection);
    void setPickingEnabled(bool enabled);
    const std::optional<StoryComposerMediaSelection>& selection() const { return selection_; }
    bool hasPicture() const { return !picture_.isNull(); }
    QString fileName() const;

    MessengerButton* photoButton() const { return photo_; }
    MessengerButton* videoButton() const { return video_; }
    StoryRoundButton* replacePhotoButton() const { return replacePhoto_; }
    StoryRoundButton* replaceVideoButton() const { return replaceVideo_; }

    static constexpr int areaHeight = 220;

Q_SIGNALS:
    void pickRequested(StoryComposerMediaType type);

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    void place();

    bool dark_;
    std::optional<StoryComposerMediaSelection> selection_;
    QImage picture_;
    QWidget* empty_;
    MessengerButton* photo_;
    MessengerButton* video_;
    StoryRoundButton* replacePhoto_;
    StoryRoundButton* replaceVideo_;
};
