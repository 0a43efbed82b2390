#pragma once

#include "core/json.h"
#include "core/support/support_user.h"

#include <QString>

#include <optional>

// One support ticket, as listed or opened.
class SupportTicket {
public:
    SupportTicket() = default;
    static SupportTicket fromJson(const Json& object);

    qint64 id() const { return id_; }
    const QString& subject() const { return subject_; }
    const QString& status() const { return status_; }
    const QString& statusLabel() const { return statusLabel_; }
    // HTML written by the member or the support team.
    const QString& text() const { return text_; }
    const QString& createdAt() const { return createdAt_; }
    const QString& updatedAt() const { return updatedAt_; }
    const QString& createdTimeAgo() const { return createdTimeAgo_; }
    const QString& updatedTimeAgo() const { return updatedTimeAgo_; }
    qint64 repliesCount() const { return repliesCount_; }
    const std::optional<SupportUser>& requester() const { return requester_; }
    const std::optional<SupportUser>& agent() const { return agent_; }
    bool canReply() const { return canReply_; }
    bool canUpdate() const { return canUpdate_; }

    // The newest non-blank of the relative and absolute times, trimmed.
    QString timeLabel() const;
    // When the ticket was made (relative, else absolute), trimmed; empty when neither is given.
    QString createdTimeLabel() const;
    // The text without tags and with white space collapsed; "No message yet" when nothing is left.
    QString previewText() const;
    static QString previewOf(const QString& html);

    bool operator==(const SupportTicket&) const = default;

private:
    qint64 id_ = 0;
    QString subject_ = QStringLiteral("Support ticket");
    QString status_ = QStringLiteral("opened");
    QString statusLabel_ = QStringLiteral("Opened");
    QString text_;
    QString createdAt_;
    QString updatedAt_;
    QString createdTimeAgo_;
    QString updatedTimeAgo_;
    qint64 repliesCount_ = 0;
    std::optional<SupportUser> requester_;
    std::optional<SupportUser> agent_;
    bool canReply_ = true;
    bool canUpdate_ = false;
};
