#pragma once

#include "core/support/support_ticket_reply.h"

#include <QWidget>

class QFrame;
class QLabel;
class RemoteImageProvider;
class SupportHtmlText;

// One reply: the support team's at the start of the line on the neutral surface, the
// member's at the end on a faint accent fill; the author, the time and the body.
class SupportReplyBubble : public QWidget {
    Q_OBJECT
public:
    SupportReplyBubble(const SupportTicketReply& reply, bool dark, RemoteImageProvider* images, QWidget* parent = nullptr);

    static constexpr int maxBubbleWidth = 620;
    // The author's name, or "support_agent" / "requester" (translated) without one.
    static QString authorName(const SupportTicketReply& reply);

    bool isAtStart() const { return atStart_; }
    QLabel* authorLabel() const { return author_; }
    SupportHtmlText* body() const { return body_; }

private:
    bool atStart_;
    QFrame* bubble_;
    QLabel* author_;
    SupportHtmlText* body_;
};
