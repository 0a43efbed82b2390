/*
 * Reads an upload answer from JSON, with an optional attachment parsed by ChatFileAttachment, and
 * makes changed copies.
 */
#include "core/chat/chat_upload_result.h"

#include "core/chat/chat_json_reader.h"

ChatUploadResult::ChatUploadResult(Fields fields)
    : fields_(std::move(fields))
{
}

ChatUploadResult ChatUploadResult::copyWith(Changes changes) const
{
    Fields next = fields_;
    if (changes.source)
        next.source = std::move(*changes.source);
    if (changes.url)
        next.url = std::move(*changes.url);
    // An empty optional keeps the present attachment, so copyWith cannot take it away.
    if (changes.file)
        next.file = std::move(*changes.file);
    return ChatUploadResult(std::move(next));
}

ChatUploadResult ChatUploadResult::fromJson(const Json& json)
{
    using Read = ChatJsonReader;
    // Nothing is validated here: source and url may come out empty, and the caller must check what
    // it needs.
    return ChatUploadResult({
        .source = Read::textOrEmpty(json, "source"),
        .url = Read::textOrEmpty(json, "url"),
        .file = Read::optionalObject(json, "file", &ChatFileAttachment::fromJson),
    });
}
