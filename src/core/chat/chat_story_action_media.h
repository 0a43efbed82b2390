/*
 * Value type for story media in which two pairs of fields, src and url, preview and previewUrl,
 * can name the same thing. Callers wanting one address use mediaUrl() or thumbnailUrl(); the plain
 * getters give the raw fields.
 */
#pragma once

#include <QString>
#include <optional>

#include "core/json.h"

// The picture or video of the story that a message reacts or replies to.
class ChatStoryActionMedia {
public:
    struct Fields {
        // Designated initializers in fromJson follow this order, so fields moved here must be
        // moved there too.
        QString type{};
        QString src{};
        QString url{};
        QString preview{};
        QString previewUrl{};
        // Lets isVideo() recognize a video when the type is empty.
        QString mimeType{};

        bool operator==(const Fields&) const = default;
    };

    // A value left out keeps the current one.
    struct Changes {
        std::optional<QString> type{};
        std::optional<QString> src{};
        // A new url does not touch src, but mediaUrl() prefers url when it is not blank.
        std::optional<QString> url{};
        std::optional<QString> preview{};
        std::optional<QString> previewUrl{};
        std::optional<QString> mimeType{};
    };

    ChatStoryActionMedia() = default;
    explicit ChatStoryActionMedia(Fields fields);

    static ChatStoryActionMedia fromJson(const Json& json);
    ChatStoryActionMedia copyWith(Changes changes) const;

    const QString& type() const { return fields_.type; }
    const QString& src() const { return fields_.src; }
    const QString& url() const { return fields_.url; }
    const QString& preview() const { return fields_.preview; }
    const QString& previewUrl() const { return fields_.previewUrl; }
    const QString& mimeType() const { return fields_.mimeType; }
    const Fields& fields() const { return fields_; }

    const QString& mediaUrl() const;
    // Can return the same address as mediaUrl() when both preview fields are blank.
    const QString& thumbnailUrl() const;
    bool isVideo() const;

    bool operator==(const ChatStoryActionMedia&) const = default;

private:
    Fields fields_;
};
