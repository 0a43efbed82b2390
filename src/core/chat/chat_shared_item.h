/*
 * Describes one shared item as a value object that fits all kinds at once: by default, strings are
 * empty and the detail objects have no keys. Code that shows an item should prefer the derived
 * methods over the raw fields, because they choose between alternatives and supply fallbacks. The
 * kind comes from the type string alone, not from which details are filled.
 */
#pragma once

#include <QString>
#include <optional>

#include "core/json.h"

// One piece of content shared in a conversation (media, file, link, location or contact).
class ChatSharedItem {
public:
    struct Fields {
        QString id{};
        QString messageId{};
        // Expected trimmed and in lower case; fromJson ensures that, other ways of construction do
        // not.
        QString type{};
        QString message{};
        QString source{};
        QString url{};
        QString file{};
        QString thumbnail{};
        QString mediaUrl{};
        QString createdAt{};
        QString timeAgo{};
        // An empty object and not JSON null, so extension, fileSize and displayTitle look up keys
        // in an object even on a default item.
        Json fileMeta = Json::object();
        Json location = Json::object();
        Json contact = Json::object();

        bool operator==(const Fields&) const = default;
    };

    // A value left out keeps the current one.
    struct Changes {
        std::optional<QString> id{};
        std::optional<QString> messageId{};
        std::optional<QString> type{};
        std::optional<QString> message{};
        std::optional<QString> source{};
        std::optional<QString> url{};
        std::optional<QString> file{};
        std::optional<QString> thumbnail{};
        std::optional<QString> mediaUrl{};
        std::optional<QString> createdAt{};
        std::optional<QString> timeAgo{};
        // Replaces the whole object; keys left out of the new one are gone.
        std::optional<Json> fileMeta{};
        std::optional<Json> location{};
        std::optional<Json> contact{};
    };

    ChatSharedItem() = default;
    explicit ChatSharedItem(Fields fields);

    static ChatSharedItem fromJson(const Json& json);
    ChatSharedItem copyWith(Changes changes) const;

    const QString& id() const { return fields_.id; }
    const QString& messageId() const { return fields_.messageId; }
    const QString& type() const { return fields_.type; }
    const QString& message() const { return fields_.message; }
    const QString& source() const { return fields_.source; }
    const QString& url() const { return fields_.url; }
    const QString& file() const { return fields_.file; }
    const QString& thumbnail() const { return fields_.thumbnail; }
    const QString& mediaUrl() const { return fields_.mediaUrl; }
    const QString& createdAt() const { return fields_.createdAt; }
    const QString& timeAgo() const { return fields_.timeAgo; }
    const Json& fileMeta() const { return fields_.fileMeta; }
    const Json& location() const { return fields_.location; }
    const Json& contact() const { return fields_.contact; }
    const Fields& fields() const { return fields_; }

    QString displayUrl() const;
    QString previewUrl() const;
    QString extension() const;
    qint64 fileSize() const;
    // Never empty, since it ends in a fixed text for the kind.
    QString displayTitle() const;
    bool isImage() const;
    bool isVideo() const;
    bool isAudio() const;
    bool isFile() const;
    bool isContact() const;
    bool isLocation() const;
    // Not exclusive: also true for contacts, locations and unknown types.
    bool isLink() const;

    bool operator==(const ChatSharedItem&) const = default;

private:
    Fields fields_;
};
