/*
 * Relays signals of the conversation page and the contact panel to the workspace's step groups.
 * The connections are made once, in the constructor; rebuild() only stores the theme flag that the
 * next message menu reads. A menu request is handled in two stages: one lambda gathers what is
 * known about the message and the window and creates the overlay, and a second one acts on the
 * choice when the overlay reports it. The page or the fields may have changed by then, so the
 * second stage works on copies of the message and reaction types and on a guarded page pointer.
 */
#include "features/messenger/presentation/shell/workspace_action_wiring.h"

#include <QClipboard>
#include <QGuiApplication>

#include "features/messenger/presentation/contact_info/contact_info_panel.h"
#include "features/messenger/presentation/conversations/conversation_page.h"
#include "features/messenger/presentation/conversations/message_list_view.h"
#include "features/messenger/presentation/message_menu/message_menu_overlay.h"
#include "features/messenger/presentation/message_menu/message_menu_rules.h"
#include "features/messenger/presentation/shell/messenger_workspace_shell.h"
#include "features/messenger/presentation/shell/state/ui_host.h"
#include "features/messenger/presentation/shell/state/workspace_action_steps.h"
#include "features/messenger/presentation/shell/state/workspace_compose_steps.h"
#include "features/messenger/presentation/shell/state/workspace_loading_steps.h"
#include "features/messenger/presentation/shell/state/workspace_state.h"
#include "features/messenger/presentation/shell/state/workspace_voice_note_steps.h"
#include "translations/app_translations.h"

WorkspaceActionWiring::WorkspaceActionWiring(WorkspaceState* state, MessengerWorkspaceShell* shell, UiHost* uiHost,
                                             QObject* parent)
    : QObject(parent), state_(state), shell_(shell), uiHost_(uiHost)
{
    ConversationPage* page = shell->conversationPage();
    // The lambdas below capture these three by reference, so the groups must stay at the same
    // address for as long as the connections exist.
    WorkspaceActionSteps& actions = state->steps<WorkspaceActionSteps>();
    WorkspaceVoiceNoteSteps& voice = state->steps<WorkspaceVoiceNoteSteps>();
    WorkspaceComposeSteps& compose = state->steps<WorkspaceComposeSteps>();

    // The context object is state, so these connections end with the state or the sender, not with
    // this wiring object; they capture nothing of it.
    connect(page, &ConversationPage::togglePinRequested, state, [&actions] { actions.toggleConversationPin(); });
    connect(page, &ConversationPage::toggleArchiveRequested, state, [&actions] { actions.toggleConversationArchive(); });
    connect(page, &ConversationPage::deleteConversationRequested, state, [&actions] { actions.deleteConversation(); });
    connect(page, &ConversationPage::reactToMessageRequested, state,
            [&actions](const ChatMessage& m, const ChatReactionType& t) { actions.reactToMessage(m, t); });
    connect(page, &ConversationPage::deleteMessageRequested, state,
            [&actions](const ChatMessage& m) { actions.deleteMessage(m); });
    // The returned task is dropped: the coroutine starts at once and goes on by itself, and
    // nothing here waits for its end.
    connect(page, &ConversationPage::toggleVoiceRecordingRequested, state, [&voice] { voice.toggleVoiceRecording(); });

    ContactInfoPanel* contact = shell->contactInfoPanel();
    connect(contact, &ContactInfoPanel::toggleBlockRequested, state, [&actions] { actions.toggleActiveConversationBlock(); });
    connect(contact, &ContactInfoPanel::reportUserRequested, state, [&actions] { actions.reportActiveConversationUser(); });
    connect(contact, &ContactInfoPanel::openProfileRequested, state, [&actions] { actions.openActiveConversationProfile(); });

    // This one has the wiring object as its context because it reads isDark_ and state_ at the
    // moment of the request.
    connect(page, &ConversationPage::messageMenuRequested, this, [this, page, &actions, &compose](const ChatMessage& message,
                                                                                               const QRect& anchor) {
        QWidget* window = page->window();
        const WorkspaceFields& f = state_->fields();
        // Without the emptiness test, a message with no user id would count as the viewer's own
        // while the viewer's id is empty too.
        const bool own = !message.userId().isEmpty() && message.userId() == state_->viewerUserId();
        const QRect messageOnScreen = page->messageList()->bubbleOnScreen(message.id());
        // The anchor and the bubble arrive in screen coordinates, but the overlay is a child of
        // the window, so both are mapped: with the window's origin at (100, 50), a screen point
        // (340, 250) becomes (240, 200). A bubble without a valid rectangle is passed as a null
        // one. Editing needs text as well as ownership, so an own message with only a picture can
        // be deleted but not edited.
        MessageMenuProps props{
            .isDark = isDark_,
            .anchorRect = QRect(window->mapFromGlobal(anchor.topLeft()), anchor.size()),
            .messageRect = messageOnScreen.isValid()
                               ? QRect(window->mapFromGlobal(messageOnScreen.topLeft()), messageOnScreen.size())
                               : QRect(),
            .bounds = QRect(page->mapTo(window, QPoint(0, 0)), page->size()),
            .currentReactionKey = message.iReaction().value_or(QString()),
            .reactionTypes = f.reactionTypes,
            .canEdit = own && !message.message().trimmed().isEmpty(),
            .canDelete = own,
            .hasVoiceNote = message.hasVoiceNote(),
            .voiceNotePlaying = page->messageList()->isVoiceNotePlaying(message.id()),
            .hasPhoto = !message.image().value_or(QString()).trimmed().isEmpty(),
        };
        // The window is the parent and so owns the overlay; the choice comes back through
        // finished.
        auto* menu = new MessageMenuOverlay(std::move(props), window);
        // Keeps the list the menu was opened with, so a chosen key is looked up among the types
        // offered even if the fields get a new list meanwhile.
        const QList<ChatReactionType> types = f.reactionTypes;
        // Becomes null if the page is destroyed while the menu is open; the branches that touch
        // the page test it first.
        QPointer<ConversationPage> shown = page;
        connect(menu, &MessageMenuOverlay::finished, state_,
                [this, message, types, shown, &actions, &compose](std::optional<MessageMenuResult> result) {
                    // The menu closed without a choice.
                    if (!result)
                        return;
                    switch (result->action) {
                    case MessageMenuResult::Action::react:
                        // A key no listed type has is ignored.
                        for (const ChatReactionType& type : types)
                            if (!result->reactionKey.isEmpty() && type.key() == result->reactionKey) {
                                actions.reactToMessage(message, type);
                                // Leaves only the loop, so a key listed twice still reacts once;
                                // the break after it ends the case.
                                break;
                            }
                        break;
                    case MessageMenuResult::Action::copy: {
                        const QString text = MessageMenuRules::copyText(message);
                        // With nothing to copy, the clipboard keeps its content and no message is
                        // shown.
                        if (text.isEmpty())
                            return;
                        QGuiApplication::clipboard()->setText(text);
                        // The text is copied in either case; only the notice depends on the page
                        // still being there and visible.
                        if (shown && shown->isVisible()) {
                            SnackBarRequest copied = SnackBarRequest::fromTable(QStringLiteral("message_copied"));
                            copied.messageId = message.id();
                            uiHost_->showSnackBar(std::move(copied));
                        }
                        break;
                    }
                    case MessageMenuResult::Action::edit:
                        compose.beginEditingMessage(message);
                        break;
                    case MessageMenuResult::Action::remove:
                        actions.deleteMessage(message);
                        break;
                    case MessageMenuResult::Action::playVoiceNote:
                        if (shown) shown->messageList()->toggleVoiceNote(message.id());
                        break;
                    // The image text is trimmed as it was for hasPhoto when the menu opened.
                    case MessageMenuResult::Action::openPhoto:
                        // As a click on the picture.
                        if (shown)
                            Q_EMIT shown->messageList()->imageActivated(message.image().value_or(QString()).trimmed());
                        break;
                    }
                });
    });
}

// An overlay that is already open keeps the theme it was created with.
void WorkspaceActionWiring::rebuild(bool isDark)
{
    isDark_ = isDark;
}
