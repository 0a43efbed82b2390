#pragma once

#include <QString>

#include <optional>

// Every endpoint key that has a getter of its own (all but supportTicketReply and supportTicketUpdate).
#define VELMOR_ENDPOINT_GETTERS(X) \
    X(appSettings) X(authSignIn) X(authSignUp) X(authTwoFactorVerify) X(authState) \
    X(userConnectedAccounts) X(userConnectedAccountsAdd) X(userConnectedAccountsRevoke) \
    X(userConnectedAccountsRemove) X(userConnectedAccountsSwitch) X(chatConversations) \
    X(chatConversationsSearch) X(chatConversation) X(chatContacts) X(chatMessages) \
    X(chatMessagesChanges) X(chatMessage) X(chatShared) X(chatStickers) X(chatReactionTypes) \
    X(chatReactionReact) X(chatUploadPhoto) X(chatUploadVideo) X(chatUploadFile) \
    X(chatUploadVoiceNote) X(chatCalls) X(chatCallStart) X(chatCallCheckNew) \
    X(chatCallCheckResponse) X(chatCallAnswer) X(chatCallDecline) X(chatCallCancel) \
    X(chatCallEnd) X(chatCallSettings) X(userBlock) X(userUnblock) X(userBlocked) X(userReport) \
    X(userReportCategories) X(storiesList) X(storiesPublish) X(storiesView) X(storiesReact) \
    X(storiesReply) X(storiesViewers) X(storiesReactions) X(supportTickets) X(supportTicketCreate)

// Turns endpoint keys into absolute URL text; no client writes a path of its own.
class ApiEndpoints {
public:
#define VELMOR_DECLARE_ENDPOINT(name) static QString name();
    VELMOR_ENDPOINT_GETTERS(VELMOR_DECLARE_ENDPOINT)
#undef VELMOR_DECLARE_ENDPOINT

    // The absolute URL of any configured key.
    static QString endpoint(const QString& key);

    static QString chatConversationById(const QString& conversationId);
    static QString chatConversationPin(const QString& conversationId);
    static QString chatConversationUnpin(const QString& conversationId);
    static QString chatConversationArchive(const QString& conversationId);
    static QString chatConversationUnarchive(const QString& conversationId);
    static QString chatMessageById(const QString& messageId);
    static QString chatMessageEdit(const QString& messageId);
    static QString supportTicketById(qint64 ticketNumber);
    static QString supportTicketReply(qint64 ticketNumber);
    static QString supportTicketUpdate(qint64 ticketNumber);

    // Makes a media or asset address from the server absolute; empty for none, blanks or "null".
    static QString resolveAssetUrl(const std::optional<QString>& value);

    // Exposed for tests of the joining rules.
    static QString absolutePath(const QString& path);
    static QString appendPath(const QString& base, const QString& segment);
};
