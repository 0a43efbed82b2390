#pragma once

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <optional>

#include "core/chat/chat_blocked_users_page.h"
#include "core/chat/chat_call_direction.h"
#include "core/chat/chat_call_history_item.h"
#include "core/chat/chat_call_session_seed.h"
#include "core/chat/chat_call_settings.h"
#include "core/chat/chat_contacts_page.h"
#include "core/chat/chat_conversation_details.h"
#include "core/chat/chat_conversations_page.h"
#include "core/chat/chat_file_attachment.h"
#include "core/chat/chat_message.h"
#include "core/chat/chat_message_changes_page.h"
#include "core/chat/chat_messages_page.h"
#include "core/chat/chat_reaction_type.h"
#include "core/chat/chat_report_category.h"
#include "core/chat/chat_send_message_result.h"
#include "core/chat/chat_shared_content_page.h"
#include "core/chat/chat_sticker_catalog.h"
#include "core/chat/chat_upload_result.h"
#include "core/json.h"
#include "core/network/api_envelope_transport.h"

class ApiHttpClient;

// The client of the server's chat interface: conversations, contacts, messages, changes, shared
// content, uploads, stickers, reactions, blocking, reports and call signalling.
//
// Every operation takes the session token and either returns the parsed result or fails with
// AuthException (the server refused, or a local check failed before anything was sent),
// TransportException (no reply) or JsonTypeError (a nested object or list of the wrong type).
// The HTTP client belongs to the caller and must outlive the requests in flight; the chat
// client itself may go away while a request runs (a QObject so that controllers can tell).
// Operations are virtual so that tests can stand in for the server one operation at a time.
class ChatApiClient : public QObject {
    Q_OBJECT
public:
    // The named contents of a message; at least one must be given.
    struct MessageContent {
        QString message{};
        std::optional<QString> photoSource{};
        std::optional<QString> videoSource{};
        std::optional<QString> voiceNoteSource{};
        std::optional<qint64> stickerId{};
        std::optional<QString> stickerSource{};
        std::optional<ChatFileAttachment> fileAttachment{};
    };

    explicit ChatApiClient(ApiHttpClient* httpClient, QObject* parent = nullptr);
    // The largest page of conversations, contacts, messages or changes taken (the HTTP
    // client's own cap is 16 MB). Pages are parsed on a worker and long texts cut as they are
    // read, so what a page costs the window follows its records, not its bytes: room for one
    // member's message of several megabytes beside a full page, not for one poll to fetch
    // the HTTP client's whole cap every few seconds.
    static constexpr qint64 maxPageBytes = 12 * 1024 * 1024;

    ApiHttpClient* httpClient() const;

    // Conversations, contacts and messages.
    virtual QCoro::Task<ChatConversationsPage> fetchConversationsPage(QString searchText, QString token,
                                                                      std::optional<qint64> offset = std::nullopt);
    virtual QCoro::Task<ChatContactsPage> fetchContacts(QString searchText, QString token,
                                                        std::optional<qint64> offset = std::nullopt);
    virtual QCoro::Task<QList<ChatCallHistoryItem>> fetchCalls(QString token);
    // None when the reply holds no "conversation" object (no conversation with that user yet).
    virtual QCoro::Task<std::optional<ChatConversationDetails>> fetchConversation(std::optional<QString> conversationId,
                                                                                  QString token,
                                                                                  std::optional<QString> userId = std::nullopt);
    virtual QCoro::Task<ChatMessagesPage> fetchMessages(QString conversationId, QString token,
                                                        std::optional<QString> lastMessageId = std::nullopt,
                                                        std::optional<qint64> offset = std::nullopt);
    virtual QCoro::Task<ChatMessageChangesPage> fetchMessageChanges(std::optional<qint64> afterEventId, QString conversationId,
                                                                    QString token);
    virtual QCoro::Task<ChatSharedContentPage> fetchSharedContent(QString conversationId, qint64 pageSize, QString token,
                                                                  std::optional<QString> category = std::nullopt,
                                                                  std::optional<qint64> offset = std::nullopt);
    // To the conversation when one is given, else to the recipient as a new conversation.
    virtual QCoro::Task<ChatSendMessageResult> sendMessage(std::optional<QString> conversationId,
                                                           std::optional<QString> recipientUserId, QString token,
                                                           MessageContent content);
    // The message as the server stored it, or the local message with the new text.
    virtual QCoro::Task<ChatMessage> editMessage(ChatMessage message, QString token, QString newText);
    virtual QCoro::Task<void> deleteMessage(QString messageId, QString token);
    // `action` is "react" or "unreact".
    virtual QCoro::Task<void> reactToMessage(QString action, QString messageId, QString reactionKey, QString token);
    virtual QCoro::Task<void> deleteConversation(QString conversationId, QString token);
    virtual QCoro::Task<void> pinConversation(QString conversationId, QString token);
    virtual QCoro::Task<void> unpinConversation(QString conversationId, QString token);
    virtual QCoro::Task<void> archiveConversation(QString conversationId, QString token);
    virtual QCoro::Task<void> unarchiveConversation(QString conversationId, QString token);

    // Uploads (one multipart part "file"), stickers, reactions, blocking and reports.
    virtual QCoro::Task<ChatUploadResult> uploadPhoto(QString filePath, QString token);
    virtual QCoro::Task<ChatUploadResult> uploadVideo(QString filePath, QString token);
    virtual QCoro::Task<ChatUploadResult> uploadFile(QString filePath, QString token);
    virtual QCoro::Task<ChatUploadResult> uploadVoiceNote(QString filePath, QString token);
    virtual QCoro::Task<ChatStickerCatalog> fetchStickers(QString token);
    // Enabled types with a key, by "order" (none counts as 999), equal orders as the server sent them.
    virtual QCoro::Task<QList<ChatReactionType>> fetchReactionTypes(QString token);
    virtual QCoro::Task<ChatBlockedUsersPage> fetchBlockedUsers(std::optional<qint64> offset, QString token);
    // The server's confirmation text.
    virtual QCoro::Task<QString> blockUser(QString token, QString userId);
    virtual QCoro::Task<QString> unblockUser(QString token, QString userId);
    // What a block or unblock says when the server's reply names nothing.
    static QString blockConfirmation(bool blocked);
    // Valid categories by "order", equal orders as the server sent them.
    virtual QCoro::Task<QList<ChatReportCategory>> fetchReportCategories(QString token);
    virtual QCoro::Task<QString> reportUser(qint64 categoryId, QString reason, QString token, QString userId);

    // Call signalling.
    // None when nothing is ringing.
    virtual QCoro::Task<std::optional<ChatCallSessionSeed>> fetchIncomingCall(QString token);
    virtual QCoro::Task<ChatCallSessionSeed> startCall(std::optional<QString> conversationId, bool isVideoCall,
                                                       QString recipientUserId, QString token);
    virtual QCoro::Task<ChatCallSessionSeed> answerCall(QString callId, bool isVideoCall, QString token);
    virtual QCoro::Task<void> cancelCall(QString callId, QString token);
    virtual QCoro::Task<void> declineCall(QString callId, QString token);
    virtual QCoro::Task<void> endCall(QString callId, QString token);
    // None while the other side has not answered.
    virtual QCoro::Task<std::optional<ChatCallSessionSeed>> checkCallResponse(QString callId, ChatCallDirection direction,
                                                                              bool isVideoCall, QString token);
    virtual QCoro::Task<ChatCallSettings> fetchCallSettings(QString token);

    // An identifier as a JSON number when it is integer text, else as the given text.
    static Json idValue(const QString& id);
    // Whether a call-signalling "data" object describes a call at all.
    static bool looksLikeCallPayload(const Json& data);

private:
    QCoro::Task<Json> get(QString url, QString token);
    QCoro::Task<Json> getPage(QString url, QString token);
    QCoro::Task<Json> post(QString url, Json body, QString token);
    QCoro::Task<Json> remove(QString url, QString token);
    QCoro::Task<ChatUploadResult> upload(QString url, QString filePath, QString token);
    QCoro::Task<void> postCallId(QString url, QString callId, QString token);
    QCoro::Task<QString> changeBlock(QString url, QString userId, QString token, QString fallback);

    // A conversations page as read from its reply. The poll asks for the same page every few
    // seconds and mostly gets the same bytes back: those are not read again.
    struct ReadConversationsPage {
        HttpResponse reply;
        ChatConversationsPage page;
    };
    static constexpr qsizetype maxReadConversationsPages = 4;

    QPointer<ApiHttpClient> httpClient_;
    ApiEnvelopeTransport transport_;
    QHash<QString, ReadConversationsPage> readConversationsPages_;  // by URL
};
