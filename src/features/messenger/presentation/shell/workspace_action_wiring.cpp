#include "features/messenger/presentation/shell/workspace_action_wiring.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>

#include "features/messenger/presentation/contact_info/contact_info_panel.h"
#include "features/messenger/presentation/conversations/conversation_page.h"
#include "features/messenger/presentation/conversations/message_composer.h"
#include "features/messenger/presentation/message_menu/message_menu_overlay.h"
#include "features/messenger/presentation/message_menu/message_menu_rules.h"
#include "features/messenger/presentation/pickers/emoji_picker_panel.h"
#include "features/messenger/presentation/shell/messenger_workspace_shell.h"
#include "features/messenger/presentation/shell/state/ui_host.h"
#include "features/messenger/presentation/shell/state/workspace_action_steps.h"
#include "features/messenger/presentation/shell/state/workspace_compose_steps.h"
#include "features/messenger/presentation/shell/state/workspace_loading_steps.h"
#include "features/messenger/presentation/shell/state/workspace_state.h"
#include "features/messenger/presentation/shell/state/workspace_voice_note_steps.h"
#include "translations/app_translations.h"

WorkspaceActionWiring::WorkspaceActionWiring(WorkspaceState* state, MessengerWorkspaceShell* shell, UiHost* uiHost,
                                             PreferencesStore* preferences, QObject* parent)
    : QObject(parent), state_(state), shell_(shell), uiHost_(uiHost)
{
    ConversationPage* page = shell->conversationPage();
    WorkspaceActionSteps& actions = state->steps<WorkspaceActionSteps>();
    WorkspaceVoiceNoteSteps& voice = state->steps<WorkspaceVoiceNoteSteps>();
    WorkspaceComposeSteps& compose = state->steps<WorkspaceComposeSteps>();

    connect(page, &ConversationPage::togglePinRequested, state, [&actions] { actions.toggleConversationPin(); });
    connect(page, &ConversationPage::toggleArchiveRequested, state, [&actions] { actions.toggleConversationArchive(); });
    connect(page, &ConversationPage::deleteConversationRequested, state, [&actions] { actions.deleteConversation(); });
    connect(page, &ConversationPage::reactToMessageRequested, state,
            [&actions](const ChatMessage& m, const ChatReactionType& t) { actions.reactToMessage(m, t); });
    connect(page, &ConversationPage::deleteMessageRequested, state,
            [&actions](const ChatMessage& m) { actions.deleteMessage(m); });
    connect(page, &ConversationPage::toggleVoiceRecordingRequested, state, [&voice] { voice.toggleVoiceRecording(); });

    ContactInfoPanel* contact = shell->contactInfoPanel();
    connect(contact, &ContactInfoPanel::toggleBlockRequested, state, [&actions] { actions.toggleActiveConversationBlock(); });
    connect(contact, &ContactInfoPanel::reportUserRequested, state, [&actions] { actions.reportActiveConversationUser(); });
    connect(contact, &ContactInfoPanel::openProfileRequested, state, [&actions] { actions.openActiveConversationProfile(); });

    connect(page, &ConversationPage::messageMenuRequested, this, [this, page, &actions, &compose](const ChatMessage& message,
                                                                                               const QRect& anchor) {
        QWidget* window = page->window();
        const WorkspaceFields& f = state_->fields();
        const bool own = !message.userId().isEmpty() && message.userId() == state_->viewerUserId();
        MessageMenuProps props{
            .isDark = isDark_,
            .anchorRect = QRect(window->mapFromGlobal(anchor.topLeft()), anchor.size()),
            .bounds = QRect(page->mapTo(window, QPoint(0, 0)), page->size()),
            .currentReactionKey = message.iReaction().value_or(QString()),
            .reactionTypes = f.reactionTypes,
            .canEdit = own && !message.message().trimmed().isEmpty(),
            .canDelete = own,
        };
        auto* menu = new MessageMenuOverlay(std::move(props), window);
        const QList<ChatReactionType> types = f.reactionTypes;
        QPointer<ConversationPage> shown = page;
        connect(menu, &MessageMenuOverlay::finished, state_,
                [this, message, types, shown, &actions, &compose](std::optional<MessageMenuResult> result) {
                    if (!result)
                        return;
                    switch (result->action) {
                    case MessageMenuResult::Action::react:
                        // A key no listed type has is ignored.
                        for (const ChatReactionType& type : types)
                            if (!result->reactionKey.isEmpty() && type.key() == result->reactionKey) {
                                actions.reactToMessage(message, type);
                                break;
                            }
                        break;
                    case MessageMenuResult::Action::copy: {
                        const QString text = MessageMenuRules::copyText(message);
                        if (text.isEmpty())
                            return;
                        QGuiApplication::clipboard()->setText(text);
                        if (shown && shown->isVisible())
                            uiHost_->showSnackBar({.message = AppTranslations::text(QStringLiteral("message_copied"))});
                        break;
                    }
                    case MessageMenuResult::Action::edit:
                        compose.beginEditingMessage(message);
                        break;
                    case MessageMenuResult::Action::remove:
                        actions.deleteMessage(message);
                        break;
                    }
                });
    });

    picker_ = new EmojiPickerPanel(preferences, page);
    picker_->hide();
    connect(page, &ConversationPage::emojiPickerRequested, this, &WorkspaceActionWiring::togglePicker);
    connect(picker_, &EmojiPickerPanel::emojiSelected, state, [state](const QString& emoji) {
        state->update([&emoji](WorkspaceFields& g) { g.composerText += emoji; });
    });
    connect(picker_, &EmojiPickerPanel::stickerSelected, state, [this, &compose](const ChatStickerItem& sticker) {
        picker_->hide();
        compose.sendSticker(sticker);
    });
    connect(picker_, &EmojiPickerPanel::retryStickers, state, [state] {
        if (!state->fields().isLoadingStickers)
            state->loading().loadStickers();
    });
    connect(picker_, &EmojiPickerPanel::pickGif, state, [this, &compose] {
        picker_->hide();
        compose.pickAndSendGif();
    });
    connect(picker_, &EmojiPickerPanel::sendGif, state, [this, &compose](const QString& url) {
        compose.sendGifUrl(url);
        if (picker_)
            picker_->gifUrlField()->clear();
    });
    connect(picker_, &EmojiPickerPanel::tabSelected, state, [state](int tab) {
        if (tab == 1 && state->fields().stickerCatalog.items().isEmpty() && !state->fields().isLoadingStickers)
            state->loading().loadStickers();
    });
}

void WorkspaceActionWiring::togglePicker()
{
    if (!picker_)
        return;
    if (picker_->isVisible()) {
        picker_->hide();
        return;
    }
    rebuild(isDark_);
    placePicker();
    picker_->show();
    picker_->raise();
}

void WorkspaceActionWiring::placePicker()
{
    ConversationPage* page = shell_->conversationPage();
    const int width = std::min(420, page->width() - 24);
    const int height = std::min(460, page->height() - 120);
    const int composerTop = page->composer()->mapTo(page, QPoint(0, 0)).y();
    const bool rtl = page->layoutDirection() == Qt::RightToLeft;
    const int x = rtl ? 12 : page->width() - width - 12;
    picker_->setGeometry(x, std::max(8, composerTop - height - 8), width, height);
}

void WorkspaceActionWiring::rebuild(bool isDark)
{
    isDark_ = isDark;
    if (!picker_)
        return;
    const WorkspaceFields& f = state_->fields();
    EmojiPickerPanelProps props = picker_->props();
    props.isDark = isDark;
    props.stickerCatalog = f.stickerCatalog;
    props.isLoadingStickers = f.isLoadingStickers;
    props.stickerError = f.stickersErrorMessage;
    picker_->setProps(props);
    if (picker_->isVisible())
        placePicker();
}
