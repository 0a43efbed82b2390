#pragma once

#include <QFont>
#include <QStringList>

#include "features/messenger/presentation/conversations/story_strip_tile.h"

#include <QAbstractButton>

// One tile of the story strip: the viewer's add-story tile, an author's stories, or a
// placeholder while the stories load.
class StoryTileButton : public QAbstractButton {
    Q_OBJECT
public:
    enum class Kind { addStory, story, skeleton };

    explicit StoryTileButton(QWidget* parent = nullptr);

    struct Values {
        Kind kind = Kind::story;
        bool isDark = false;
        StoryStripTile tile;
        // Add-story tile only.
        QString viewerName;
        QString viewerPictureUrl;
        bool hasMyStory = false;
        bool operator==(const Values&) const = default;
    };
    void setValues(const Values& values);
    const Values& values() const { return values_; }
    // The name under the avatar and the label under the tile.
    QString avatarName() const;
    QString label() const;

    // The label on at most two lines of `width`, broken between words where it can be; what
    // the second line cannot hold ends in an ellipsis.
    static QStringList labelLines(const QString& text, const QFont& font, qreal width);

    static constexpr int tileWidth = 64;
    // The ring, the gap under it and two lines of label.
    static constexpr int tileHeight = 98;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Values values_;
};
