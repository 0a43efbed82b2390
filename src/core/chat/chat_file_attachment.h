#pragma once

#include <QString>
#include <optional>

#include "core/json.h"

// A file carried by a message, as the server stored it.
class ChatFileAttachment {
public:
    struct Fields {
        QString source{};
        QString url{};
        QString downloadUrl{};
        QString originalName{};
        QString mimeType{};
        QString extension{};
        qint64 fileSize = 0;

        bool operator==(const Fields&) const = default;
    };

    // A value left out keeps the current one.
    struct Changes {
        std::optional<QString> source{};
        std::optional<QString> url{};
        std::optional<QString> downloadUrl{};
        std::optional<QString> originalName{};
        std::optional<QString> mimeType{};
        std::optional<QString> extension{};
        std::optional<qint64> fileSize{};
    };

    ChatFileAttachment() = default;
    explicit ChatFileAttachment(Fields fields);

    static ChatFileAttachment fromJson(const Json& json);
    ChatFileAttachment copyWith(Changes changes) const;

    const QString& source() const { return fields_.source; }
    const QString& url() const { return fields_.url; }
    const QString& downloadUrl() const { return fields_.downloadUrl; }
    const QString& originalName() const { return fields_.originalName; }
    const QString& mimeType() const { return fields_.mimeType; }
    const QString& extension() const { return fields_.extension; }
    qint64 fileSize() const { return fields_.fileSize; }
    const Fields& fields() const { return fields_; }

    // The object posted back under "file" when sending an uploaded file.
    Json toMessagePayload() const;

    // The attachment of a message object: its "file" object, else its flat file keys; none without any.
    static std::optional<ChatFileAttachment> readChatFileAttachment(const Json& message);

    bool operator==(const ChatFileAttachment&) const = default;

private:
    Fields fields_;
};
