/*
 * Turns one reply object into a value, taking each field from the first of several keys that fits,
 * and picks the time to show for it.
 */
#include "core/support/support_ticket_reply.h"

#include "core/support/support_json_reader.h"

using R = SupportJsonReader;

SupportTicketReply SupportTicketReply::fromJson(const Json& object) {
    SupportTicketReply reply;
    reply.text_ = R::firstTextOr(object, {"parsed_text", "text", "message"}, {});
    reply.timeAgo_ = R::firstTextOr(object, {"time_ago", "created_time_ago", "updated_time_ago"}, {});
    reply.createdAt_ = R::firstTextOr(object, {"created_at"}, {});
    // An author object that names nobody leaves the author empty.
    reply.author_ = SupportUser::readNullable(R::firstPresent(object, {"author", "user", "requester", "agent"}));
    reply.isAgent_ = R::readBool(R::firstPresent(object, {"is_agent", "from_agent", "agent_reply", "is_staff"}));
    return reply;
}

QString SupportTicketReply::timeLabel() const {
    // A blank relative time counts as missing, so the creation time stands in.
    const QString ago = timeAgo_.trimmed();
    return ago.isEmpty() ? createdAt_.trimmed() : ago;
}
