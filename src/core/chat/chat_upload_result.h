/*
 * Value type for the result of an upload, pairing two texts with an attachment that may be absent.
 * It is filled by fromJson or the constructor and changed only through copies or assignment.
 */
#pragma once

#include <QString>
#include <optional>

#include "core/chat/chat_file_attachment.h"
#include "core/json.h"

// The server's answer to an uploaded file.
class ChatUploadResult {
public:
    struct Fields {
        QString source{};
        QString url{};
        // Test for a value before use; empty means that the answer gave no attachment.
        std::optional<ChatFileAttachment> file{};

        bool operator==(const Fields&) const = default;
    };

    // A value left out keeps the current one.
    struct Changes {
        std::optional<QString> source{};
        std::optional<QString> url{};
        // Replaces the whole attachment, and source and url are not adjusted to match.
        std::optional<ChatFileAttachment> file{};
    };

    ChatUploadResult() = default;
    explicit ChatUploadResult(Fields fields);

    static ChatUploadResult fromJson(const Json& json);
    ChatUploadResult copyWith(Changes changes) const;

    const QString& source() const { return fields_.source; }
    const QString& url() const { return fields_.url; }
    const std::optional<ChatFileAttachment>& file() const { return fields_.file; }
    const Fields& fields() const { return fields_; }

    bool operator==(const ChatUploadResult&) const = default;

private:
    Fields fields_;
};
