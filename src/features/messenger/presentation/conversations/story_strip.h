#pragma once

#include "core/stories/story_group.h"
#include "features/messenger/presentation/conversations/story_tile_button.h"

#include <QList>
#include <QWidget>

#include <optional>

class DragScrollFilter;
class QHBoxLayout;
class QLabel;
class QPushButton;
class TransparentScrollArea;
class StoryTileButton;

// The stories section of the conversation list: its header with "view all", the strip of
// tiles (the viewer's add-story tile first) and the load error while there are no tiles.
class StoryStrip : public QWidget {
    Q_OBJECT
public:
    struct Values {
        bool isDark = false;
        QList<StoryGroup> stories;
        QString viewerUserId;
        bool isLoadingStories = false;
        bool hasMyStory = false;
        QString viewerName;
        QString viewerPictureUrl;
        std::optional<QString> storiesError;
        bool operator==(const Values&) const = default;
    };

    explicit StoryStrip(QWidget* parent = nullptr);
    void setValues(const Values& values);
    void retranslate();

    const QList<StoryTileButton*>& tiles() const { return tiles_; }
    QPushButton* viewAllButton() const { return viewAll_; }
    QLabel* errorLabel() const { return error_; }

    static constexpr int stripHeight = StoryTileButton::tileHeight;

    // Whether the member has moved the strip since it came; until then it stays at its start.
    bool wasScrolledByMember() const { return memberScrolled_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

Q_SIGNALS:
    void addStoryRequested();
    void storyOpened(const StoryGroup& group);
    void viewAllRequested();

private:
    void applyLook();
    void elideError();
    // Back at the start edge (the add-story tile in full), unless the member moved it.
    void keepAtStart();

    Values values_;
    bool applied_ = false;
    bool memberScrolled_ = false;
    QLabel* title_;
    QPushButton* viewAll_;
    TransparentScrollArea* area_;
    QWidget* row_;
    QHBoxLayout* rowLayout_;
    QLabel* error_;
    DragScrollFilter* drag_;
    QList<StoryTileButton*> tiles_;
};
