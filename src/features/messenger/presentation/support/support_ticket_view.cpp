/*
 * Shows one support ticket: a header with its status control, a scrolling column with the first
 * message and the replies, and a composer or a note in its place. showState drives it: the body is
 * rebuilt only when the details revision changes, while the header, composer and sending state are
 * refreshed on each call that has details. The details last shown are kept in shown_, so setDark
 * can redraw the body without a new state. User actions leave as signals, and values written from
 * the state are kept from coming back as user input.
 */
#include "features/messenger/presentation/support/support_ticket_view.h"

#include "core/theme/app_icon.h"
#include "core/theme/circular_progress_indicator.h"
#include "core/theme/dropdown_accessible.h"
#include "features/messenger/presentation/shared/elided_label.h"
#include "features/messenger/presentation/shared/flow_layout.h"
#include "features/messenger/presentation/support/support_center_state.h"
#include "features/messenger/presentation/support/support_icon_badge.h"
#include "features/messenger/presentation/support/support_inline_empty.h"
#include "features/messenger/presentation/support/support_look.h"
#include "features/messenger/presentation/support/support_message_card.h"
#include "features/messenger/presentation/conversations/conversation_list_texts.h"
#include "features/messenger/presentation/support/support_pill.h"
#include "features/messenger/presentation/support/support_reply_bubble.h"
#include "features/messenger/presentation/support/support_status_text.h"
#include "features/messenger/presentation/support/support_text.h"
#include "translations/app_translations.h"
#include "translations/translation_lookup.h"

#include <QAbstractTextDocumentLayout>
#include <QComboBox>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextBlock>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtMath>

namespace {

// Gives the line a role property only; no colour or height is set on it here.
QFrame* divider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setProperty("supportRole", QStringLiteral("divider"));
    return line;
}

}  // namespace

SupportTicketView::SupportTicketView(RemoteImageProvider* images, QWidget* parent) : QWidget(parent), images_(images) {
    setObjectName(QStringLiteral("supportTicketView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // Header.
    auto* header = new QWidget(this);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(18, 16, 18, 14);
    headerRow->setSpacing(12);
    badge_ = new SupportIconBadge(AppIconGlyph::ticket, 44, header);
    headerRow->addWidget(badge_, 0, Qt::AlignTop);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(6);
    subject_ = new ElidedLabel(header);
    subject_->setObjectName(QStringLiteral("ticketSubject"));
    QFont title = subject_->font();
    title.setPixelSize(18);
    title.setWeight(QFont::Bold);
    subject_->setFont(title);
    titles->addWidget(subject_);
    auto* meta = new QWidget(header);
    auto* metaFlow = new FlowLayout(meta, 8, 6);
    number_ = new QLabel(meta);
    number_->setObjectName(QStringLiteral("ticketNumber"));
    number_->setTextFormat(Qt::PlainText);
    number_->setProperty("supportRole", QStringLiteral("muted"));
    QFont small = number_->font();
    small.setPixelSize(12);
    small.setWeight(QFont::DemiBold);
    number_->setFont(small);
    number_->setMinimumHeight(24);
    metaFlow->addWidget(number_);
    statusPill_ = new SupportPill(meta);
    statusPill_->setObjectName(QStringLiteral("ticketStatusPill"));
    metaFlow->addWidget(statusPill_);
    agentPill_ = new SupportPill(meta);
    agentPill_->setObjectName(QStringLiteral("ticketAgentPill"));
    metaFlow->addWidget(agentPill_);
    titles->addWidget(meta);
    headerRow->addLayout(titles, 1);
    status_ = new QComboBox(header);
    status_->setObjectName(QStringLiteral("ticketStatusControl"));
    status_->setMaximumWidth(statusControlMaxWidth);
    status_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    status_->setCursor(Qt::PointingHandCursor);
    // Named for what it chooses; the status itself is its value.
    status_->setAccessibleName(AppTranslations::text(QStringLiteral("ticket_status")));
    DropdownAccessible::enable(status_);
    headerRow->addWidget(status_, 0, Qt::AlignTop);
    statusSpinner_ = new CircularProgressIndicator(header, 18, 2.2);
    // The spinner is faded rather than hidden, so it keeps its place in the row and the status box
    // beside it does not shift when saving starts or ends.
    spinnerOpacity_ = new QGraphicsOpacityEffect(statusSpinner_);
    spinnerOpacity_->setOpacity(0);
    statusSpinner_->setGraphicsEffect(spinnerOpacity_);
    spinnerFade_ = new QPropertyAnimation(spinnerOpacity_, "opacity", this);
    spinnerFade_->setDuration(160);
    headerRow->addWidget(statusSpinner_, 0, Qt::AlignTop);
    // The activated signal comes only from a choice by the user, so setting the index from the
    // state in showHeader sends no status request. The item data carries the raw status value,
    // since the visible text may be translated and cut short.
    connect(status_, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        if (index >= 0) Q_EMIT statusChosen(status_->itemData(index).toString());
    });
    layout->addWidget(header);
    layout->addWidget(divider(this));

    // The scrolling column.
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("ticketScroll"));
    scroll_->setAccessibleName(AppTranslations::text(QStringLiteral("details")));
    // Accessible names are plain strings fixed when set, so a change of language has to set them
    // again.
    connect(&TranslationLookup::instance(), &TranslationLookup::currentLocaleChanged, scroll_,
            [this] {
                scroll_->setAccessibleName(AppTranslations::text(QStringLiteral("details")));
                DropdownAccessible::setName(status_, AppTranslations::text(QStringLiteral("ticket_status")));
            });
    // The column follows the width of the viewport, and with the horizontal bar off, long texts
    // have to wrap instead of scrolling sideways.
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* column = new QWidget(scroll_);
    auto* columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(18, 16, 18, 16);
    columnLayout->setSpacing(14);
    card_ = new SupportMessageCard(images, column);
    columnLayout->addWidget(card_);
    auto* heading = new QHBoxLayout;
    heading->setSpacing(8);
    repliesIcon_ = new QLabel(column);
    heading->addWidget(repliesIcon_);
    repliesTitle_ = new QLabel(column);
    repliesTitle_->setTextFormat(Qt::PlainText);
    QFont bold = repliesTitle_->font();
    bold.setPixelSize(15);
    bold.setWeight(QFont::Bold);
    repliesTitle_->setFont(bold);
    heading->addWidget(repliesTitle_);
    count_ = new SupportPill(column);
    count_->setObjectName(QStringLiteral("repliesCount"));
    heading->addWidget(count_);
    heading->addStretch();
    columnLayout->addLayout(heading);
    replies_ = new QWidget(column);
    repliesLayout_ = new QVBoxLayout(replies_);
    repliesLayout_->setContentsMargins(0, 0, 0, 0);
    repliesLayout_->setSpacing(10);
    columnLayout->addWidget(replies_);
    noReplies_ = new SupportInlineEmpty(column);
    columnLayout->addWidget(noReplies_);
    // Takes up the spare height, so a short ticket stays at the top of the column.
    columnLayout->addStretch();
    scroll_->setWidget(column);
    layout->addWidget(scroll_, 1);

    // The composer, outside the scrolling part.
    composer_ = new QWidget(this);
    composer_->setObjectName(QStringLiteral("replyComposer"));
    auto* composerLayout = new QVBoxLayout(composer_);
    composerLayout->setContentsMargins(0, 0, 0, 0);
    composerLayout->setSpacing(0);
    composerLayout->addWidget(divider(composer_));
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(16, 12, 16, 14);
    bar->setSpacing(10);
    reply_ = new QPlainTextEdit(composer_);
    reply_->setObjectName(QStringLiteral("replyField"));
    // Tab moves on to the next control instead of typing a tab character, so the keyboard can
    // leave the field.
    reply_->setTabChangesFocus(true);
    reply_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    bar->addWidget(reply_, 1, Qt::AlignBottom);
    send_ = new QToolButton(composer_);
    send_->setObjectName(QStringLiteral("sendReplyButton"));
    send_->setProperty("supportRole", QStringLiteral("send"));
    send_->setFixedSize(46, 46);
    send_->setIconSize(QSize(20, 20));
    send_->setCursor(Qt::PointingHandCursor);
    bar->addWidget(send_, 0, Qt::AlignBottom);
    sendSpinner_ = new CircularProgressIndicator(send_, 18, 2.2);
    // The button has no layout, so the spinner is centred by hand: (46 - 18) / 2 puts it 14 pixels
    // from the left and the top. A change of either size must be made here too.
    sendSpinner_->move((46 - 18) / 2, (46 - 18) / 2);
    sendSpinner_->setAttribute(Qt::WA_TransparentForMouseEvents);
    sendSpinner_->hide();
    composerLayout->addLayout(bar);
    layout->addWidget(composer_);
    // Where a ticket takes no replies, the member is told so in the composer's place.
    noReplyNote_ = new QWidget(this);
    noReplyNote_->setObjectName(QStringLiteral("noReplyNote"));
    auto* noteLayout = new QVBoxLayout(noReplyNote_);
    noteLayout->setContentsMargins(0, 0, 0, 0);
    noteLayout->setSpacing(0);
    noteLayout->addWidget(divider(noReplyNote_));
    auto* noteBar = new QVBoxLayout;
    noteBar->setContentsMargins(16, 12, 16, 14);
    noReplyText_ = new SupportInlineEmpty(noReplyNote_);
    noteBar->addWidget(noReplyText_);
    noteLayout->addLayout(noteBar);
    noReplyNote_->hide();
    layout->addWidget(noReplyNote_);
    // The height is settled before the new text is announced. Text put in by showState blocks this
    // signal, which is why that method calls fitReplyField itself.
    connect(reply_, &QPlainTextEdit::textChanged, this, [this] {
        fitReplyField();
        Q_EMIT replyTextChanged(reply_->toPlainText());
    });
    connect(send_, &QToolButton::clicked, this, &SupportTicketView::sendRequested);
    fitReplyField();
}

QLabel* SupportTicketView::subjectLabel() const { return subject_; }

// Counts laid-out lines rather than paragraphs, so wrapping counts: one paragraph wrapped to three
// lines plus a single-line one make 4 and need no scroll bar. With one more line the count is 5,
// the bar is allowed and the height stays at four lines. A paragraph without a layout yet counts
// as one line.
void SupportTicketView::fitReplyField() {
    // One line when empty, growing with the text up to four lines.
    const QFontMetrics metrics(reply_->font());
    int lines = 0;
    for (QTextBlock block = reply_->document()->begin(); block.isValid(); block = block.next()) {
        lines += block.layout() && block.layout()->lineCount() > 0 ? block.layout()->lineCount() : 1;
    }
    // Scrolling only once the text outgrows four lines.
    reply_->setVerticalScrollBarPolicy(lines > 4 ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    lines = qBound(1, lines, 4);
    // The document margin applies above and below the text, hence twice. With a margin of 4 the
    // padding is 16 + 2 + 8 = 26 pixels on top of the lines.
    const int padding = 8 * 2 + 2 + int(reply_->document()->documentMargin() * 2);
    reply_->setFixedHeight(lines * metrics.lineSpacing() + padding);
}

void SupportTicketView::setDark(bool dark) {
    dark_ = dark;
    const SupportLook look = SupportLook::forDark(dark);
    badge_->setDark(dark);
    card_->setDark(dark);
    noReplies_->setDark(dark);
    noReplyText_->setDark(dark);
    repliesIcon_->setPixmap(AppIcon::pixmap(AppIconGlyph::replies, 18, look.accent, devicePixelRatioF()));
    count_->setLook(SupportPill::accentLook(dark));
    agentPill_->setLook(SupportPill::neutralLook(dark));
    send_->setIcon(AppIcon::icon(AppIconGlyph::send, 20, Qt::white, layoutDirection() == Qt::RightToLeft));
    look.dropdownStyle().apply(status_);
    statusSpinner_->setColor(look.accent);
    sendSpinner_->setColor(look.accent);
    // Before the first ticket there is nothing to redraw. After it, the body is rebuilt because
    // reply bubbles are given the theme when they are constructed.
    if (shown_) {
        statusPill_->setLook(SupportPill::statusLook(shown_->ticket().status(), dark));
        rebuildBody(*shown_);
    }
}

// Fills the first message and the reply list from scratch, for new details as well as for a theme
// change. Bubbles from an earlier call are deleted, so no pointer to one may be kept across it.
void SupportTicketView::rebuildBody(const SupportTicketDetails& details) {
    const SupportTicket& ticket = details.ticket();
    const QString author = ticket.requester() ? ticket.requester()->displayName() : supportText("requester");
    card_->setContent(supportText("original_message"), ticket.text(), author, ConversationListTexts::localizedRelativeTimeLabel(ticket.createdTimeLabel()));
    repliesTitle_->setText(supportText("replies"));
    count_->setContent(std::nullopt, QString::number(details.replies().size()));
    // The bare number says what it counts.
    count_->setAccessibleName(repliesTitle_->text() + QStringLiteral(": ") + count_->accessibleName());
    // takeAt hands over the layout item but does not delete its widget, so both are deleted, the
    // widget first because it is reached through the item. The loop ends when takeAt returns null
    // for an empty layout.
    while (QLayoutItem* item = repliesLayout_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const SupportTicketReply& reply : details.replies()) {
        repliesLayout_->addWidget(new SupportReplyBubble(reply, dark_, images_, replies_));
    }
    replies_->setVisible(!details.replies().isEmpty());
    noReplies_->setMessage(supportText("no_replies_yet"));
    noReplies_->setVisible(details.replies().isEmpty());
}

// Needs state.details() to be set, which showState checks before calling. It runs even when the
// revision is unchanged, because the chosen status and the saving flag can change without new
// details.
void SupportTicketView::showHeader(const SupportCenterState& state) {
    const SupportTicketDetails& details = *state.details();
    const SupportTicket& ticket = details.ticket();
    subject_->setFullText(ticket.subject());
    number_->setText(QStringLiteral("#") + QString::number(ticket.id()));
    statusPill_->setLook(SupportPill::statusLook(ticket.status(), dark_));
    statusPill_->setContent(SupportStatusText::glyph(ticket.status()), SupportStatusText::label(ticket.status(), ticket.statusLabel()));
    agentPill_->setVisible(ticket.agent().has_value());
    if (ticket.agent()) agentPill_->setContent(AppIconGlyph::headset, ticket.agent()->displayName());

    const bool control = details.showsStatusControl();
    status_->setVisible(control);
    statusSpinner_->setVisible(control);
    if (control) {
        // Clearing and refilling the box moves its current index, and those passing values must
        // not be announced.
        QSignalBlocker blocker(status_);
        const QList<SupportStatusOption>& options = details.statusOptions().isEmpty() ? SupportStatusOption::defaults()
                                                                                       : details.statusOptions();
        // Values and labels are stored in turn, so two options give four strings: value, label,
        // value, label. Comparing this list with the last one refills the box only when an option,
        // its order or its label has changed, a translated label included.
        QStringList entries;
        for (const SupportStatusOption& option : options)
            entries << option.value() << SupportStatusText::label(option.value(), option.label());
        if (entries != statusEntries_) {
            statusEntries_ = entries;
            status_->clear();
            for (qsizetype i = 0; i + 1 < entries.size(); i += 2) {
                const QString& label = entries.at(i + 1);
                // The text is cut to leave 40 pixels of the maximum width free. The full label
                // goes into the accessible text role, so a screen reader is not given the
                // shortened one.
                status_->addItem(QFontMetrics(status_->font()).elidedText(label, Qt::ElideRight, statusControlMaxWidth - 40),
                                 entries.at(i));
                status_->setItemData(status_->count() - 1, label, Qt::AccessibleTextRole);
            }
        }
        // The box tells a reader of its new value.
        blocker.unblock();
        // A status picked in the state comes before the one stored on the ticket, so the box keeps
        // showing the choice while it is being saved.
        const QString current = state.selectedStatus().value_or(ticket.status());
        // A status that is not among the options gives -1, which leaves the box with no current
        // entry instead of a wrong one.
        const int index = status_->findData(current, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (status_->currentIndex() != index) status_->setCurrentIndex(index);
        status_->setEnabled(!state.isSavingStatus());
        const bool saving = state.isSavingStatus();
        // Acts only when the saving flag flips; otherwise each state arriving during a save would
        // restart the fade.
        if (saving != spinnerShown_) {
            spinnerShown_ = saving;
            const qreal target = saving ? 1.0 : 0.0;
            spinnerFade_->stop();
            // Starts from the opacity reached so far: if saving ends when the spinner is at 0.4,
            // it fades from 0.4 to 0 without jumping to full first.
            spinnerFade_->setStartValue(spinnerOpacity_->opacity());
            spinnerFade_->setEndValue(target);
            spinnerFade_->start();
        }
    }
}

// The spinner lies on top of the button, so the icon is taken away while sending and put back
// afterwards. Disabling the button also stops a second click from sending the reply twice.
void SupportTicketView::setSending(bool sending) {
    send_->setEnabled(!sending);
    sendSpinner_->setVisible(sending);
    send_->setIcon(sending ? QIcon() : AppIcon::icon(AppIconGlyph::send, 20, Qt::white, layoutDirection() == Qt::RightToLeft));
}

// Without details it returns at once and leaves the last ticket in place. The body is rebuilt
// before the header is filled, and the reply text and sending state come last.
void SupportTicketView::showState(const SupportCenterState& state) {
    if (!state.details()) return;
    const SupportTicketDetails& details = *state.details();
    if (!shown_ || state.detailsRevision() != shownRevision_) {
        // The ticket ids and the scroll position must be read before shown_ is replaced and the
        // body rebuilt, as both steps lose the old values.
        const bool sameTicket = shown_ && shown_->ticket().id() == details.ticket().id();
        const int scrolled = scroll_->verticalScrollBar()->value();
        shown_ = details;
        shownRevision_ = state.detailsRevision();
        rebuildBody(details);
        // A fresh copy of the same ticket keeps the place; another ticket starts at the top.
        scroll_->verticalScrollBar()->setValue(sameTicket ? scrolled : 0);
    }
    showHeader(state);
    // Exactly one of the two is made visible, depending on whether the ticket can take a reply.
    composer_->setVisible(details.ticket().canReply());
    noReplyNote_->setVisible(!details.ticket().canReply());
    noReplyText_->setMessage(supportText("ticket_takes_no_replies"));
    reply_->setPlaceholderText(supportText("write_reply"));
    reply_->setAccessibleName(supportText("write_reply"));
    send_->setToolTip(supportText("send_reply"));
    send_->setAccessibleName(supportText("send_reply"));
    // While the user types, the state normally comes back with the text already in the field, and
    // setting it again would move the cursor to the start and clear the undo history. A differing
    // text, such as an empty one, is written with signals blocked so that it is not reported as
    // typing.
    if (reply_->toPlainText() != state.replyText()) {
        const QSignalBlocker blocker(reply_);
        reply_->setPlainText(state.replyText());
        fitReplyField();
    }
    setSending(state.isSending());
}
