/*
 * Turns call-log JSON into the other party's record, makes altered copies of it and picks the name
 * to show. Reading and copying both fill a complete Fields first and pass it to the one
 * constructor.
 */
#include "core/chat/chat_call_counterparty.h"

#include "core/chat/chat_json_reader.h"
#include "core/one_line_text.h"

ChatCallCounterparty::ChatCallCounterparty(Fields fields)
    : fields_(std::move(fields))
{
}

ChatCallCounterparty ChatCallCounterparty::copyWith(Changes changes) const
{
    Fields next = fields_;
    // A set but empty text overwrites too, so a value can be cleared this way.
    if (changes.userId)
        next.userId = std::move(*changes.userId);
    if (changes.userName)
        next.userName = std::move(*changes.userName);
    if (changes.userFullname)
        next.userFullname = std::move(*changes.userFullname);
    if (changes.userPicture)
        next.userPicture = std::move(*changes.userPicture);
    return ChatCallCounterparty(std::move(next));
}

ChatCallCounterparty ChatCallCounterparty::fromJson(const Json& json)
{
    using Read = ChatJsonReader;
    return ChatCallCounterparty({
        .userId = Read::idText(json, "user_id"),
        .userName = OneLineText::readOrEmpty(json, "user_name"),
        .userFullname = OneLineText::readOrEmpty(json, "user_fullname"),
        .userPicture = Read::textOrEmpty(json, "user_picture"),
    });
}

const QString& ChatCallCounterparty::displayName() const
{
    // The user name stands in for a blank full name; when both are blank, so is the result.
    return ChatJsonReader::nonBlankOr(fields_.userFullname, fields_.userName);
}
