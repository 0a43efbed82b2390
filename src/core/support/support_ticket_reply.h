#pragma once

#include "core/json.h"
#include "core/support/support_user.h"

#include <QString>

#include <optional>

// One reply under a ticket, from the member or the support team.
class SupportTicketReply {
public:
    SupportTicketReply() = default;
    static SupportTicketReply fromJson(const Json& object);

    // HTML.
    const QString& text() const { return text_; }
    const QString& timeAgo() const { return timeAgo_; }
    const QString& createdAt() const { return createdAt_; }
    const std::optional<SupportUser>& author() const { return author_; }
    bool isAgent() const { return isAgent_; }
    // The relative time when there is one, else the creation time (both trimmed).
    QString timeLabel() const;

    bool operator==(const SupportTicketReply&) const = default;

private:
    QString text_;
    QString timeAgo_;
    QString createdAt_;
    std::optional<SupportUser> author_;
    bool isAgent_ = false;
};
