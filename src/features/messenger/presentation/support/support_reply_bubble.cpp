/*
 * Builds one reply as a bubble with an author row and an HTML body. Whether the reply came from an
 * agent decides the side, the colours and the icon: agents sit at the start on a neutral surface,
 * requesters at the end on an accent tint. Everything is set in the constructor, so a changed
 * reply or theme needs a new bubble.
 */
#include "features/messenger/presentation/support/support_reply_bubble.h"

#include "features/messenger/presentation/shared/messenger_view_helpers.h"

#include "features/messenger/presentation/conversations/conversation_list_texts.h"

#include "core/theme/app_icon.h"
#include "features/messenger/presentation/support/support_html_text.h"
#include "features/messenger/presentation/support/support_look.h"
#include "translations/app_translations.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

// A known author's display name wins; otherwise a translated role name stands in, so the label
// still tells agent from requester.
QString SupportReplyBubble::authorName(const SupportTicketReply& reply) {
    if (reply.author()) return reply.author()->displayName();
    return AppTranslations::text(reply.isAgent() ? QStringLiteral("support_agent") : QStringLiteral("requester"));
}

SupportReplyBubble::SupportReplyBubble(const SupportTicketReply& reply, bool dark, RemoteImageProvider* images,
                                       QWidget* parent)
    : QWidget(parent), atStart_(reply.isAgent()) {
    const SupportLook look = SupportLook::forDark(dark);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    bubble_ = new QFrame(this);
    bubble_->setObjectName(QStringLiteral("replyBubble"));
    bubble_->setMaximumWidth(maxBubbleWidth);
    bubble_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    const QColor fill = atStart_ ? look.surface : look.accentAt(dark ? 0.16 : 0.07);
    const QColor edge = atStart_ ? look.border : look.accentAt(dark ? 0.45 : 0.30);
    // A widget's style sheet also reaches its children, so the id keeps the fill and border on the
    // frame and off the labels and body.
    bubble_->setStyleSheet(QStringLiteral("#replyBubble { background: %1; border: 1px solid %2; border-radius: 16px; }")
                               .arg(SupportLook::rgba(fill), SupportLook::rgba(edge)));
    auto* inner = new QVBoxLayout(bubble_);
    inner->setContentsMargins(14, 10, 14, 12);
    inner->setSpacing(6);
    auto* top = new QHBoxLayout;
    top->setSpacing(6);
    auto* icon = new QLabel(bubble_);
    const QColor nameColor = atStart_ ? look.accent : look.mutedText;
    icon->setPixmap(AppIcon::pixmap(atStart_ ? AppIconGlyph::headset : AppIconGlyph::person, 16, nameColor, devicePixelRatioF()));
    top->addWidget(icon);
    author_ = new QLabel(authorName(reply), bubble_);
    author_->setObjectName(QStringLiteral("replyAuthor"));
    author_->setTextFormat(Qt::PlainText);
    QFont bold = author_->font();
    bold.setPixelSize(13);
    bold.setWeight(QFont::Bold);
    author_->setFont(bold);
    // Set on the label itself because the page's sheet colours every QLabel, and a widget's own
    // sheet wins over an ancestor's.
    author_->setStyleSheet(QStringLiteral("color: %1;").arg(SupportLook::rgba(nameColor)));
    top->addWidget(author_);
    // No label is made when the time comes out empty, so the row has no stray gap.
    if (const QString time = ConversationListTexts::localizedRelativeTimeLabel(reply.timeLabel()); !time.isEmpty()) {
        auto* timeLabel = new QLabel(time, bubble_);
        timeLabel->setTextFormat(Qt::PlainText);
        timeLabel->setProperty("supportRole", QStringLiteral("muted"));
        top->addWidget(timeLabel);
    }
    top->addStretch();
    inner->addLayout(top);
    body_ = new SupportHtmlText(images, bubble_);
    body_->setBodyHtml(reply.text());
    body_->setAccessibleName(author_->text());
    // What the reply says, heard with its author.
    body_->setAccessibleDescription(MessengerViewHelpers::plainTextFromHtml(reply.text()).trimmed());
    inner->addWidget(body_);
    // The layout direction puts the start on the left or the right.
    if (atStart_) {
        // With stretch 1 against 0 the bubble takes the width first; once it reaches
        // maxBubbleWidth, the spacer takes the rest and holds the bubble to its side.
        row->addWidget(bubble_, 1);
        row->addStretch(0);
    } else {
        row->addStretch(0);
        row->addWidget(bubble_, 1);
    }
    // The outer widget repeats the body's name and description, so a screen reader gets the same
    // words on either one.
    setAccessibleName(author_->text());
    setAccessibleDescription(body_->accessibleDescription());
}
