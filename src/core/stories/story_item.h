#pragma once

#include <QString>
#include <optional>

#include "core/json.h"

// One photo, video or text story of a group. The server addresses it by its story id and
// story-media id together; the workspace matches items by the story-media id.
class StoryItem {
public:
    struct Fields {
        QString id{};
        qint64 storyId = 0;
        qint64 storyMediaId = 0;
        QString ownerUserId{};
        QString type{};
        QString mediaType{};
        QString mimeType{};
        QString src{};
        QString url{};
        QString preview{};
        QString previewUrl{};
        QString text{};
        QString time{};
        QString timeAgo{};
        QString length{};
        qint64 viewsCount = 0;
        qint64 reactionsCount = 0;
        bool viewerHasViewed = false;
        std::optional<QString> currentUserReaction{};

        bool operator==(const Fields&) const = default;
    };

    // A value left out keeps the current one, so a copy never clears the member's reaction.
    struct Changes {
        std::optional<qint64> reactionsCount{};
        std::optional<QString> currentUserReaction{};
        std::optional<bool> viewerHasViewed{};
        std::optional<qint64> viewsCount{};
    };

    StoryItem() = default;
    explicit StoryItem(Fields fields);

    static StoryItem fromJson(const Json& json);
    StoryItem copyWith(Changes changes) const;

    const QString& id() const { return fields_.id; }
    qint64 storyId() const { return fields_.storyId; }
    qint64 storyMediaId() const { return fields_.storyMediaId; }
    const QString& ownerUserId() const { return fields_.ownerUserId; }
    const QString& type() const { return fields_.type; }
    const QString& mediaType() const { return fields_.mediaType; }
    const QString& mimeType() const { return fields_.mimeType; }
    const QString& src() const { return fields_.src; }
    const QString& url() const { return fields_.url; }
    const QString& preview() const { return fields_.preview; }
    const QString& previewUrl() const { return fields_.previewUrl; }
    const QString& text() const { return fields_.text; }
    const QString& time() const { return fields_.time; }
    const QString& timeAgo() const { return fields_.timeAgo; }
    const QString& length() const { return fields_.length; }
    qint64 viewsCount() const { return fields_.viewsCount; }
    qint64 reactionsCount() const { return fields_.reactionsCount; }
    bool viewerHasViewed() const { return fields_.viewerHasViewed; }
    const std::optional<QString>& currentUserReaction() const { return fields_.currentUserReaction; }
    const Fields& fields() const { return fields_; }

    // The first non-blank of url, src and preview URL, else the preview.
    QString mediaUrl() const;
    // The preview URL, else the preview, else the media URL.
    QString thumbnailUrl() const;
    bool isVideo() const;

    bool operator==(const StoryItem&) const = default;

private:
    Fields fields_;
};
