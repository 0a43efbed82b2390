#pragma once

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

#include "core/chat/chat_conversation_details.h"
#include "core/chat/chat_message.h"
#include "core/chat/chat_reaction_type.h"
#include "core/chat/chat_report_category.h"
#include "features/messenger/presentation/shell/state/report_choice.h"
#include "features/messenger/presentation/shell/state/workspace_step_group.h"

// What the message menu, the conversation header's menu and the contact panel do: delete and
// react to a message; pin, archive and delete the conversation; block, report and open the
// profile of the other member.
class WorkspaceActionSteps : public WorkspaceStepGroup {
public:
    // `unsent` is the member's earlier report of this conversation's member that did not go
    // out: the dialog starts from it.
    using ReportDialogRunner = std::function<QCoro::Task<std::optional<ReportChoice>>(
        QList<ReportOption> options, ChatConversationDetails conversation, std::optional<ReportChoice> unsent)>;
    using UrlOpener = std::function<bool(const QUrl&)>;

    explicit WorkspaceActionSteps(WorkspaceState& state);

    QCoro::Task<void> deleteMessage(ChatMessage message);
    QCoro::Task<void> reactToMessage(ChatMessage message, ChatReactionType type);
    QCoro::Task<void> toggleConversationPin();
    QCoro::Task<void> toggleConversationArchive();
    QCoro::Task<void> deleteConversation();
    QCoro::Task<void> toggleActiveConversationBlock();
    // A new workspace hears of the blocks made after their workspace went (see
    // OutlivedBlockChanges).
    void adoptOutlivedBlocks();
    QCoro::Task<void> reportActiveConversationUser();
    void openActiveConversationProfile();

    // The open conversation without the message; time and relative time follow its new last one.
    void removeMessageLocally(const QString& messageId);
    void replaceMessageLocally(const ChatMessage& message);

    // Depth first, each level indented by two more spaces.
    static QList<ReportOption> flattenReportCategories(const QList<ChatReportCategory>& categories);
    // The server's profile address, else the site's address and the encoded user name, else empty.
    static QString profileUrlForConversation(const ChatConversationDetails& conversation, const QString& baseUrl);
    // Only absolute http and https addresses open.
    static bool isOpenableProfileUrl(const QString& url);

    // The dialog and the browser, replaceable in tests.
    void setReportDialogRunner(ReportDialogRunner runner) { reportDialog_ = std::move(runner); }
    void setUrlOpener(UrlOpener opener) { openUrl_ = std::move(opener); }

private:
    // A failed reaction: the message shown now takes back the reaction fields it had at the tap.
    void rollBackReaction(const ChatMessage& before);

    enum class FlagAction { pin, archive };
    QCoro::Task<void> toggleConversationFlag(FlagAction action);
    QCoro::Task<bool> confirmUserBlock(ChatConversationDetails conversation);
    void showOutlivedBlock(const QString& account, const QString& userId);
    QCoro::Task<std::optional<ReportChoice>> showReportUserDialog(QList<ChatReportCategory> categories,
                                                                  ChatConversationDetails conversation,
                                                                  std::optional<ReportChoice> unsent);

    // A report the server did not take, kept for the account and the reported member until it
    // is sent or cancelled, so its typed details are not lost.
    struct UnsentReport {
        QString token;
        QString userId;
        ReportChoice choice;
    };
    std::optional<UnsentReport> unsentReport_;
    ReportDialogRunner reportDialog_;
    UrlOpener openUrl_;
};
