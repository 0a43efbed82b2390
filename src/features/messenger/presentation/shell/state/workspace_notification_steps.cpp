/*
 * Turns freshly read conversation rows and messages into notification records, shows them, and
 * opens the conversation when one is clicked. Seeding and both collectors share two tables in the
 * workspace fields: the last message id met per conversation, and the ids of messages already
 * announced. Because the tables are shared, a message that comes in through both a poll row and
 * the open conversation is announced by whichever collector meets it first. Showing is a separate
 * step that also stamps each conversation with the workspace generation, and the click handler
 * checks that stamp later.
 */
#include "features/messenger/presentation/shell/state/workspace_notification_steps.h"

#include "features/messenger/presentation/conversations/conversation_list_texts.h"

#include "translations/app_translations.h"

#include <QRegularExpression>

#include "core/chat/chat_json_reader.h"
#include "features/messenger/presentation/shared/messenger_view_helpers.h"
#include "features/messenger/presentation/shell/state/workspace_loading_steps.h"
#include "features/messenger/presentation/shell/state/workspace_notifier.h"
#include "features/messenger/presentation/shell/state/workspace_state.h"

namespace {

using Read = ChatJsonReader;

// A row's trimmed conversation id and last message id; none when either is empty.
std::optional<std::pair<QString, QString>> rowIds(const ChatConversationSummary& row)
{
    QString id = Read::trimmed(row.conversationId());
    // A conversation without a last message gives an empty id here, so it is neither seeded nor
    // announced.
    QString last = row.lastMessage() ? Read::trimmed(row.lastMessage()->id()) : QString();
    if (id.isEmpty() || last.isEmpty())
        return std::nullopt;
    return std::pair(std::move(id), std::move(last));
}

} // namespace

WorkspaceNotificationSteps::WorkspaceNotificationSteps(WorkspaceState& state)
    : WorkspaceStepGroup(state)
{
}

void WorkspaceNotificationSteps::seedDesktopNotificationState(const QList<ChatConversationSummary>& rows)
{
    WorkspaceFields& f = state().quietFields();
    for (const ChatConversationSummary& row : rows) {
        const auto ids = rowIds(row);
        if (ids && !f.notifiedLastMessageIds.contains(ids->first)) {
            f.notifiedLastMessageIds.insert(ids->first, ids->second);
            // The id goes into the announced set as well, so the message collector stays quiet if
            // this message later reaches it.
            f.notifiedMessageIds.insert(ids->second);
        }
    }
}

bool WorkspaceNotificationSteps::isSilenced() const
{
    const WorkspaceFields& f = state().fields();
    return f.isAppInForeground || f.doNotDisturb;
}

QList<PendingDesktopNotification> WorkspaceNotificationSteps::collectDesktopNotificationsFromConversations(
    const QList<ChatConversationSummary>& rows)
{
    QList<PendingDesktopNotification> notes;
    WorkspaceFields& f = state().quietFields();
    for (const ChatConversationSummary& row : rows) {
        const auto ids = rowIds(row);
        if (!ids)
            continue;
        const auto& [id, last] = *ids;
        const auto previous = f.notifiedLastMessageIds.constFind(id);
        // Both answers are read from the iterator before the insert below, which replaces the old
        // value and may invalidate the iterator.
        const bool firstSight = previous == f.notifiedLastMessageIds.constEnd();
        const bool unchanged = !firstSight && *previous == last;
        // The watermark moves even when the row is then skipped, so silence does not merely
        // postpone a notification here. With m1 stored and a row showing m2 during do not disturb,
        // the table moves to m2 and nothing is queued; once the switch is off, a row still showing
        // m2 counts as unchanged.
        if (!unchanged)
            f.notifiedLastMessageIds.insert(id, last);
        // At first sight there is no earlier id to tell a new message from an old one, so the row
        // is only recorded.
        if (firstSight || unchanged || f.notifiedMessageIds.contains(last) || isSilenced() || row.isMuted()
            || row.seen())
            continue;
        // Being collected counts as being announced: a caller that drops the returned list loses
        // these notifications for good.
        f.notifiedMessageIds.insert(last);
        notes.append({
            .conversationId = id,
            .messageId = last,
            .title = row.name(),
            .body = cleanDesktopNotificationBody(ConversationListTexts::localizedPreviewText(row.lastMessage()->previewText())),
        });
    }
    return notes;
}

QList<PendingDesktopNotification> WorkspaceNotificationSteps::collectDesktopNotificationsFromMessages(
    const QList<ChatMessage>& messages, const ChatConversationDetails& details)
{
    QList<PendingDesktopNotification> notes;
    WorkspaceFields& f = state().quietFields();
    // Used for messages that carry no conversation id of their own.
    const QString fallback = Read::trimmed(details.conversationId());
    for (const ChatMessage& message : messages) {
        const QString own = Read::trimmed(message.conversationId());
        const QString id = own.isEmpty() ? fallback : own;
        const QString mid = Read::trimmed(message.id());
        if (id.isEmpty() || mid.isEmpty())
            continue;
        // Each message overwrites the watermark, the viewer's own included, so the list has to run
        // from oldest to newest. After m5 and m6 the table holds m6, and a poll row ending in m6
        // is then unchanged; in reverse order it would stay at m5.
        f.notifiedLastMessageIds.insert(id, mid);
        // Unlike the row collector, this one has no first-sight test: a message is announced even
        // if its conversation was not seeded.
        if (f.notifiedMessageIds.contains(mid) || isSilenced() || details.isMuted()
            || !isIncomingDesktopNotificationMessage(message))
            continue;
        f.notifiedMessageIds.insert(mid);
        notes.append({
            .conversationId = id,
            .messageId = mid,
            .title = desktopNotificationTitleFor(message, details),
            .body = cleanDesktopNotificationBody(ConversationListTexts::localizedPreviewText(message.displayMessage())),
        });
    }
    return notes;
}

bool WorkspaceNotificationSteps::isIncomingDesktopNotificationMessage(const ChatMessage& message) const
{
    const QString sender = Read::trimmed(message.userId());
    // A message without a sender id does not count as incoming.
    return !sender.isEmpty() && sender != state().viewerUserId();
}

QString WorkspaceNotificationSteps::desktopNotificationTitleFor(const ChatMessage& message,
                                                                const ChatConversationDetails& details)
{
    // Each name is trimmed before it is tested, so one made of white space falls through to the
    // next choice.
    const QString sender = Read::trimmed(Read::nonBlankOr(message.userFullname(), message.userName()));
    if (!sender.isEmpty())
        return sender;
    const QString name = Read::trimmed(details.name());
    if (!name.isEmpty())
        return name;
    return AppTranslations::text(QStringLiteral("new_message"));
}

QString WorkspaceNotificationSteps::cleanDesktopNotificationBody(const QString& text)
{
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    static const QRegularExpression space(QStringLiteral("\\s+"));
    QString body = text;
    // Tags go before entities are decoded, so an angle bracket that comes out of an entity stays
    // as text. A tag becomes a space to keep words apart, and the last replace collapses the
    // surplus: "a<br> b" turns into "a  b" and then "a b".
    body.replace(tag, QStringLiteral(" "));
    body = MessengerViewHelpers::decodeEntitiesInOrder(std::move(body));
    body.replace(space, QStringLiteral(" "));
    return body.trimmed();
}

void WorkspaceNotificationSteps::showDesktopNotifications(const QList<PendingDesktopNotification>& notes)
{
    WorkspaceNotifier* notifier = state().services().notifier;
    if (!notifier)
        return;
    for (const PendingDesktopNotification& note : notes) {
        // Stamped before the message goes out, so the entry exists by the time a click can come
        // back. A later announcement for the same conversation replaces the stamp.
        announcedIn_.insert(note.conversationId, state().generation());
        notifier->showMessage(note.conversationId, note.messageId, note.title, note.body);
    }
}

void WorkspaceNotificationSteps::handleDesktopNotificationConversationSelected(const QString& conversationId)
{
    WorkspaceState& ws = state();
    const QString id = Read::trimmed(conversationId);
    if (!ws.isShown() || id.isEmpty() || ws.token().isEmpty())
        return;
    std::optional<QString> userId;
    bool listed = false;
    for (const ChatConversationSummary& row : ws.fields().conversations) {
        if (Read::trimmed(row.conversationId()) == id) {
            userId = row.userId();
            listed = true;
            break;
        }
    }
    const auto announced = announcedIn_.constFind(id);
    // A listed conversation opens whatever its stamp. An unlisted one needs a stamp from the
    // current generation: announced in generation 3 and clicked in generation 4, it is ignored. It
    // then opens without a user id, since only a row supplies one.
    if (!listed && (announced == announcedIn_.constEnd() || *announced != ws.generation()))
        return;
    ws.update([](WorkspaceFields& f) {
        f.selectedSectionIndex = 0;
        f.threadFilterIndex = 0;
        f.showThreadListInCompactLayout = false;
        f.isContactInfoPanelOpen = true;
    });
    // The load is started but not awaited, so receivers of the signal cannot count on the
    // conversation's messages being there yet.
    ws.loading().loadConversation(id, userId, true);
    Q_EMIT ws.conversationOpenedFromNotification(id);
}
