// The schedule's actions and invariants. Add the next race here: one action (what the member
// or the server does) or one invariant (what must hold after every step).

#include "support/workspace_schedule.h"

#include <QFileInfo>

#include "dev_server_store.h"
#include "features/messenger/presentation/shell/state/workspace_compose_steps.h"
#include "features/messenger/presentation/shell/state/workspace_voice_note_steps.h"

namespace {

using World = WorkspaceSchedule;
using Outcome = ScheduledCall::Outcome;

const WorkspaceFields* fieldsOf(const World& w)
{
    return w.state() && w.state()->isShown() ? &w.state()->fields() : nullptr;
}

bool hasAddressee(const WorkspaceFields& f)
{
    const ComposerDrafts::Owner owner = f.addressee();
    return !owner.conversationId.isEmpty() || !owner.userId.isEmpty();
}

// What the member does next may start uploads: each is the file of the conversation on screen
// before the action.
void memberAction(World& w, const std::function<void(World&, const WorkspaceFields&)>& act)
{
    const WorkspaceFields* f = fieldsOf(w);
    if (!f || !hasAddressee(*f))
        return;
    const QString account = f->composerDrafts.account();
    const ComposerDrafts::Owner owner = f->addressee();
    const size_t before = w.chat.calls.size();
    act(w, *f);
    for (size_t i = before; i < w.chat.calls.size(); ++i)
        if (!w.chat.calls[i]->path.isEmpty() && w.chat.calls[i]->endpoint.startsWith(QLatin1String("chatUpload")))
            w.picked.append({w.chat.calls[i]->path, account, owner});
}

void release(World& w, quint32 arg, std::optional<DevServerFault> fault)
{
    const QList<ScheduledCall*> waiting = w.chat.waiting();
    if (waiting.isEmpty())
        return;
    ScheduledCall* call = waiting[int(arg % quint32(waiting.size()))];
    if (fault)
        w.rig.dev().setFault(call->serverKey, *fault);
    w.released = call;
    const WorkspaceFields* f = fieldsOf(w);
    w.errorBeforeRelease = f ? f->errorMessage : std::nullopt;
    call->gate.open();
    w.settle();
    w.rig.dev().clearFault(call->serverKey);
}

QString conversationToOpen(const WorkspaceFields& f, quint32 arg)
{
    // The first few rows: where the member goes back and forth.
    const int rows = std::min(4, int(f.conversations.size()));
    return rows == 0 ? QString() : f.conversations[int(arg % quint32(rows))].conversationId();
}

QList<World::Action> makeActions()
{
    QList<World::Action> a;
    a.append({QStringLiteral("type"), 6, [](World& w, quint32) {
                  memberAction(w, [](World& w, const WorkspaceFields& f) {
                      if (f.editingMessage)
                          return;  // an edit's words are the edit's: see "edit"
                      const QString word = w.freshWord("w");
                      w.state()->setComposerText(f.composerText.isEmpty() ? word : f.composerText + QLatin1Char(' ') + word);
                      w.typed.append({word, f.composerDrafts.account(), f.addressee()});
                  });
              }});
    a.append({QStringLiteral("send text"), 4, [](World& w, quint32) {
                  memberAction(w, [](World& w, const WorkspaceFields&) { w.compose().sendMessage(); });
              }});
    a.append({QStringLiteral("sticker"), 1, [](World& w, quint32) {
                  memberAction(w, [](World& w, const WorkspaceFields& f) {
                      if (!f.stickerCatalog.items().isEmpty())
                          w.compose().sendSticker(f.stickerCatalog.items().first());
                  });
              }});
    a.append({QStringLiteral("gif"), 2, [](World& w, quint32) {
                  memberAction(w, [](World& w, const WorkspaceFields&) { w.compose().sendPickedGif(w.freshFile(".png")); });
              }});
    a.append({QStringLiteral("attachment"), 2, [](World& w, quint32) {
                  memberAction(w, [](World& w, const WorkspaceFields&) {
                      w.compose().pickAndSendAttachment(WorkspaceComposeSteps::AttachmentKind::file);
                  });
              }});
    // Starts a recording, or stops the running one and sends it.
    a.append({QStringLiteral("voice note"), 3, [](World& w, quint32) {
                  memberAction(w, [](World& w, const WorkspaceFields& f) {
                      if (f.isRecordingVoiceNote && w.recorder)
                          w.captionAtStop.insert(w.recorder->startedPath,
                                                 f.editingMessage ? QStringList()
                                                                  : f.composerText.split(QLatin1Char(' '), Qt::SkipEmptyParts));
                      w.voice().toggleVoiceRecording();
                  });
              }});
    a.append({QStringLiteral("edit"), 2, [](World& w, quint32) {
                  memberAction(w, [](World& w, const WorkspaceFields& f) {
                      if (!f.activeConversation || f.editingMessage || f.isSendingMessage)
                          return;
                      const QString viewer = w.state()->viewerUserId();
                      std::optional<ChatMessage> own;
                      for (const ChatMessage& m : f.activeConversation->messages())
                          if (m.userId() == viewer && !m.message().trimmed().isEmpty() && m.messageType() == QLatin1String("text"))
                              own = m;
                      if (!own)
                          return;
                      w.compose().beginEditingMessage(*own);
                      const QString word = w.freshWord("e");
                      w.state()->setComposerText(own->message().trimmed() + QLatin1Char(' ') + word);
                      w.edits.append({word, f.composerDrafts.account(), own->id()});
                      w.compose().sendMessage();
                  });
              }});
    // The button of the newest short message that has one (Retry, Send again).
    a.append({QStringLiteral("take the offer"), 2, [](World& w, quint32) {
                  std::vector<SnackBarRequest>& shown = w.rig.ui.snackBars;
                  for (auto it = shown.rbegin(); it != shown.rend(); ++it)
                      if (it->action && it->action->onPressed) {
                          const std::function<void()> press = it->action->onPressed;
                          shown.erase(std::next(it).base());
                          press();
                          return;
                      }
              }});
    a.append({QStringLiteral("open"), 5, [](World& w, quint32 arg) {
                  if (const WorkspaceFields* f = fieldsOf(w)) {
                      const QString id = conversationToOpen(*f, arg);
                      if (!id.isEmpty())
                          w.state()->selectThread(id, QString());
                  }
              }});
    a.append({QStringLiteral("switch account"), 1, [](World& w, quint32) {
                  if (!fieldsOf(w))
                      return;
                  const QString maya = QString::number(w.rig.dev().memberId(QStringLiteral("maya")));
                  const QString sam = QString::number(w.rig.dev().memberId(QStringLiteral("sam")));
                  const QString to = w.state()->viewerUserId() == maya ? sam : maya;
                  if (awaitTask(w.rig.auth.switchConnectedAccount(to), 20000).value.value_or(false))
                      w.state()->updateInputs(w.state()->inputs());
              }});
    a.append({QStringLiteral("sign out and in"), 1, [](World& w, quint32) {
                  w.rig.state.reset();
                  w.settle();
                  w.startWorkspace();
              }});
    a.append({QStringLiteral("poll"), 4, [](World& w, quint32) {
                  if (fieldsOf(w))
                      w.rig.loading().pollChats();
              }});
    // The server's side: a held call let go, answered or not.
    a.append({QStringLiteral("answer"), 5, [](World& w, quint32 arg) { release(w, arg, std::nullopt); }});
    a.append({QStringLiteral("refuse"), 2, [](World& w, quint32 arg) {
                  release(w, arg, DevServerFault::httpStatus(500));
              }});
    a.append({QStringLiteral("drop before handling"), 1, [](World& w, quint32 arg) {
                  release(w, arg, DevServerFault::drop(2));
              }});
    a.append({QStringLiteral("lose the answer"), 2, [](World& w, quint32 arg) {
                  release(w, arg, DevServerFault::answerThenDrop());
              }});
    a.append({QStringLiteral("fail the next list refresh"), 1, [](World& w, quint32) {
                  w.rig.dev().setFault(QStringLiteral("chatConversations"), DevServerFault::httpStatus(500));
              }});
    a.append({QStringLiteral("incoming message"), 1, [](World& w, quint32) {
                  const WorkspaceFields* f = fieldsOf(w);
                  if (!f || !f->activeConversation)
                      return;
                  const qint64 id = f->activeConversation->conversationId().toLongLong();
                  const qint64 viewer = w.state()->viewerUserId().toLongLong();
                  if (DevConversation* c = w.rig.dev().store().conversation(id))
                      w.rig.dev().postMessageAs(c->otherMember(viewer), id, w.freshWord("incoming"));
              }});
    return a;
}

// Where a word typed for `owner` of `account` waits, when it has not gone out.
bool isKept(const World& w, const World::TypedWord& t)
{
    const ComposerDrafts& drafts = w.drafts();
    QString text;
    const WorkspaceFields* f = fieldsOf(w);
    if (f && drafts.account() == t.account && ComposerDrafts::isSame(drafts.owner(), t.owner))
        text = f->editingMessage ? drafts.draftBeforeEdit().value_or(QString()) : f->composerText;
    else
        text = drafts.keptDraftOf(t.account, t.owner);
    return text.split(QLatin1Char(' '), Qt::SkipEmptyParts).contains(t.word);
}

QList<World::Invariant> makeInvariants()
{
    QList<World::Invariant> v;
    v.append({QStringLiteral("typed text is kept where it was typed, or sent there once"), [](World& w) -> QString {
                  for (const World::TypedWord& t : w.typed) {
                      const QList<World::Found> found = w.onServer(t.word);
                      for (const World::Found& at : found)
                          if (QString::number(at.conversationId) != t.owner.conversationId ||
                              QString::number(at.userId) != t.account)
                              return QStringLiteral("\"%1\", typed in %2 by %3, reached %4 from %5")
                                  .arg(t.word, t.owner.conversationId, t.account)
                                  .arg(at.conversationId)
                                  .arg(at.userId);
                      if (found.size() > 1)
                          return QStringLiteral("\"%1\" reached the server %2 times").arg(t.word).arg(found.size());
                      if (found.isEmpty() && !isKept(w, t))
                          return QStringLiteral("\"%1\", typed in %2, is neither sent nor kept").arg(t.word, t.owner.conversationId);
                  }
                  return {};
              }});
    v.append({QStringLiteral("a picked file is sent, kept, or its failure was shown where it was picked"),
              [](World& w) -> QString {
                  const WorkspaceFields* f = fieldsOf(w);
                  for (World::PickedFile& p : w.picked) {
                      bool failed = false;
                      bool mayHaveArrived = false;
                      bool failedNow = false;
                      for (const auto& call : w.chat.calls) {
                          if (call->path != p.path)
                              continue;
                          if (call->outcome == Outcome::failed || (call->outcome == Outcome::unknown && call->endpoint != QLatin1String("chatMessage"))) {
                              failed = true;
                              failedNow = failedNow || call->endedAtStep == w.step;
                          }
                          if (call->outcome == Outcome::unknown && call->endpoint == QLatin1String("chatMessage"))
                              mayHaveArrived = true;
                          if (call->outcome == Outcome::succeeded && call->endpoint == QLatin1String("chatMessage"))
                              failed = false;  // sent again, and through
                      }
                      if (failedNow && f && f->errorMessage && f->composerDrafts.account() == p.account &&
                          ComposerDrafts::isSame(f->addressee(), p.owner))
                          p.failureSeen = true;
                      if (failed && !mayHaveArrived && !p.failureSeen && !w.drafts().holdsFile(p.path))
                          return QStringLiteral("%1, picked in %2, failed unseen and was dropped")
                              .arg(QFileInfo(p.path).fileName(), p.owner.conversationId);
                  }
                  return {};
              }});
    v.append({QStringLiteral("a voice note goes with what its composer held when it stopped"), [](World& w) -> QString {
                  for (const auto& call : w.chat.calls) {
                      if (call->endpoint != QLatin1String("chatMessage") || !w.captionAtStop.contains(call->path))
                          continue;
                      const QStringList allowed = w.captionAtStop.value(call->path);
                      for (const QString& word : call->text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
                          if (!allowed.contains(word))
                              return QStringLiteral("a note went with \"%1\", not in its composer at the stop").arg(word);
                  }
                  return {};
              }});
    v.append({QStringLiteral("no busy state outlives its request"), [](World& w) -> QString {
                  const WorkspaceFields* f = fieldsOf(w);
                  if (!f || !w.chat.waiting().isEmpty())
                      return {};
                  if (f->isSendingMessage)
                      return QStringLiteral("still sending");
                  if (f->isUploadingAttachment && !f->isRecordingVoiceNote)
                      return QStringLiteral("still uploading");
                  return {};
              }});
    v.append({QStringLiteral("a success is not shown as a failure"), [](World& w) -> QString {
                  const WorkspaceFields* f = fieldsOf(w);
                  if (!f || !w.released || w.released->outcome != Outcome::succeeded || !f->errorMessage)
                      return {};
                  if (w.released->endpoint != QLatin1String("chatMessage") && w.released->endpoint != QLatin1String("chatMessageEdit"))
                      return {};
                  // Shown before the answer came: another request's failure since this one began
                  // (an upload beside it, the next workspace's first load), the member's to see.
                  if (f->errorMessage == w.errorBeforeRelease)
                      return {};
                  return QStringLiteral("the composer shows \"%1\" after a %2 went through").arg(*f->errorMessage, w.released->endpoint);
              }});
    v.append({QStringLiteral("an edit the server made is not shown as failed after a poll"), [](World& w) -> QString {
                  const WorkspaceFields* f = fieldsOf(w);
                  if (!f || w.stepName != QLatin1String("poll") || !f->editingMessage || f->isSendingMessage || !f->errorMessage)
                      return {};
                  const DevMessage* m = w.rig.dev().store().message(f->editingMessage->id().toLongLong());
                  if (m && m->text.trimmed() == f->composerText.trimmed())
                      return QStringLiteral("message %1 shows its edit failed: \"%2\"").arg(f->editingMessage->id(), *f->errorMessage);
                  return {};
              }});
    return v;
}

}  // namespace

const QList<WorkspaceSchedule::Action>& WorkspaceSchedule::standardActions()
{
    static const QList<Action> actions = makeActions();
    return actions;
}

const QList<WorkspaceSchedule::Invariant>& WorkspaceSchedule::standardInvariants()
{
    static const QList<Invariant> invariants = makeInvariants();
    return invariants;
}
