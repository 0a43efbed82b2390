#pragma once

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>

#include "core/chat/chat_api_client.h"
#include "core/chat/chat_message.h"
#include "core/chat/chat_sticker_item.h"
#include "features/messenger/presentation/shell/state/composer_drafts.h"
#include "features/messenger/presentation/shell/state/outbox.h"
#include "features/messenger/presentation/shell/state/step_freshness.h"
#include "features/messenger/presentation/shell/state/workspace_step_group.h"

struct WorkspaceFields;

// Writing in the open conversation: texts, edits, stickers, GIFs by address or file, pictures,
// videos and files, and the older pages of its messages. Every result passes the guard: it is
// dropped when the workspace, the session or the open conversation changed while it was on its
// way, and only its busy flag still clears. None of the steps fails towards its caller.
class WorkspaceComposeSteps : public WorkspaceStepGroup {
public:
    enum class AttachmentKind { image, video, file };
    // What the file dialog offers.
    enum class FileFilter { images, videos, anyFile, gif };
    // One chosen file's path, or none when the dialog was cancelled. The widget side installs
    // the desktop's dialog; until then nothing is picked.
    using FilePicker = std::function<QCoro::Task<std::optional<QString>>(FileFilter filter)>;

    explicit WorkspaceComposeSteps(WorkspaceState& state);

    void setFilePicker(FilePicker picker) { filePicker_ = std::move(picker); }

    // The composer's send: the trimmed text, or the edit's save while one is under way.
    QCoro::Task<void> sendMessage();
    QCoro::Task<void> saveEditedMessage(QString text);
    void beginEditingMessage(const ChatMessage& message);
    void cancelEditingMessage();
    QCoro::Task<void> sendSticker(ChatStickerItem sticker);
    QCoro::Task<void> sendGifUrl(QString url);
    QCoro::Task<void> pickAndSendGif();
    QCoro::Task<void> sendPickedGif(QString path);
    QCoro::Task<void> pickAndSendAttachment(AttachmentKind kind);
    QCoro::Task<void> loadOlderMessages();
    // The open conversation has just come on screen: a file picked there that was never sent
    // (its workspace went while it uploaded, or its send failed after a switch of account) is
    // offered again.
    // Its Discard button: the kept file (and a voice note's recording) goes for good.
    void offerKeptFile();
    QCoro::Task<void> sendKeptFile(quint64 number);
    void discardKeptFile(quint64 number);
    void replaceMessageLocally(const ChatMessage& message);

    static FileFilter filterFor(AttachmentKind kind);

    // A new workspace starts from the account's outbox (see Outbox): the words of jobs taken
    // leave the drafts, now and later, and a file whose job was refused where nobody looked is
    // offered or named here.
    void adoptOutbox();

private:
    enum class Busy { sending, uploading };
    enum class Upload { none, photo, video, file, voiceNote };
    struct Send {
        Busy busy = Busy::sending;
        ChatApiClient::MessageContent content;
        // The caption is the composer's trimmed text when the message goes (after the upload).
        bool captionFromComposer = false;
        bool clearsComposer = false;
        Upload upload = Upload::none;
        QString path;
        // A file sent again: its job in the outbox.
        std::optional<quint64> keptNumber;
    };
    static ComposerDrafts::PickedFile::Kind kindOf(Upload upload);
    static Upload uploadOf(ComposerDrafts::PickedFile::Kind kind);
    QCoro::Task<void> runSend(Send send);
    // The composer's words may be carried by a job whose outcome is unknown: they are looked for
    // in their conversation first (they leave the composer when found). False when nothing may
    // go now: found, the look failed (the member is told), or the member moved on meanwhile.
    QCoro::Task<bool> lookForComposerWords();
    QCoro::Task<void> sendPickedFile(Upload upload, QString path);
    // A file of `target` failed where the member was not looking: a snack names where it waits.
    void tellFileKeptElsewhere(const QString& path, const ComposerDrafts::Owner& target);
    // A job of the outbox changed its stand: a file now waiting is offered where it waits or
    // named elsewhere; taken words leave the drafts.
    void tellSettled(quint64 number);
    void letTakenWordsGo();
    // The open conversation's messages settle the jobs of unknown outcome made there.
    void reconcileUnknownJobs();
    // An edit whose save ended without an answer may have been made: once the conversation
    // shows the message with the edited text, edit mode ends as after a save.
    struct UnconfirmedEdit {
        QString messageId;
        QString text;
        QString error;
    };
    void reconcileUnconfirmedEdit();
    std::optional<UnconfirmedEdit> unconfirmedEdit_;

    // The composer's send while job `number`, carrying the same words, is on its way: busy until
    // it ends. Taken, its words have left the composer; refused, the member may send them.
    QCoro::Task<void> awaitJob(quint64 number);

    FilePicker filePicker_;
    StepFreshness::Series olderPages_;
};
