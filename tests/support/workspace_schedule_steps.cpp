// The schedule's actions and invariants. Add the next race here: one action (what the member
// or the server does) or one invariant (what must hold after every step).

#include "support/workspace_schedule.h"

#include <QFileInfo>
#include <QRegularExpression>

#include "dev_server_store.h"
#include "dev_view_builder.h"
#include "features/messenger/presentation/shell/state/outlived_hang_ups.h"
#include "features/messenger/presentation/shell/state/workspace_action_steps.h"
#include "features/messenger/presentation/shell/state/workspace_settings_steps.h"
#include "features/messenger/presentation/shell/state/outbox.h"
#include "features/messenger/presentation/shell/state/workspace_compose_steps.h"
#include "features/messenger/presentation/shell/state/workspace_outgoing_call_steps.h"
#include "translations/app_translations.h"
#include "features/messenger/presentation/shell/state/workspace_voice_note_steps.h"
#include "features/messenger/presentation/shell/state/workspace_story_steps.h"
#include "features/messenger/presentation/stories/story_composer_media_selection.h"
#include "core/app_exception.h"

namespace {

using World = WorkspaceSchedule;
using Outcome = ScheduledCall::Outcome;

// Gives the live fields, or null when there is no workspace or it is not shown, and the actions
// below use that null as their guard. The pointer leads into the state object itself, so it shows
// changes made during a step and is dead once the state is reset, as the sign-out does. Take it
// anew in each action and don't keep it across a step.
const WorkspaceFields* fieldsOf(const World& w)
{
    return w.state() && w.state()->isShown() ? &w.state()->fields() : nullptr;
}

// Tells whether what is written now has somewhere to go. Either id is enough: an owner can name a
// conversation, or just a user when no conversation id is there yet. With both empty, memberAction
// does nothing, as a word or a file could not be tied to a place to check later.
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
    // Account and owner are copied before the action runs. The action may change the fields, and a
    // file must be held to the place it was picked in, not to the one on screen afterwards.
    const QString account = f->composerDrafts.account();
    const ComposerDrafts::Owner owner = f->addressee();
    // The number of calls so far marks where this action's own calls begin. With 7 calls before,
    // an upload recorded at index 7 belongs to the action and the loop starts exactly there. Calls
    // recorded after act returns are not looked at, so an upload that starts later is not taken as
    // picked here.
    const size_t before = w.chat.calls.size();
    act(w, *f);
    // A picked file is recognised by an upload call that has a path, so a chatMessage sent in the
    // same action adds no entry. The number of the current workspace goes into the record too: the
    // check on unseen failures treats an upload from an earlier workspace differently.
    for (size_t i = before; i < w.chat.calls.size(); ++i)
        if (!w.chat.calls[i]->path.isEmpty() && w.chat.calls[i]->endpoint.startsWith(QLatin1String("chatUpload")))
            w.picked.append({w.chat.calls[i]->path, account, owner, w.workspaces});
}

// The composer's Send, attach, sticker, GIF and microphone controls take a press: none while a
// send or an upload is on its way (the microphone still stops a recording), nor in a blocked
// conversation.
bool composerTakesPress(const WorkspaceFields& f)
{
    // Asked before the block and the busy flags. A recording can run while isUploadingAttachment
    // is set, and with the order turned round the press that stops it would be refused.
    if (f.isRecordingVoiceNote)
        return true;
    if (f.activeConversation && f.activeConversation->isBlocked())
        return false;
    return !f.isSendingMessage && !f.isUploadingAttachment;
}

// Adds the composer's own rule to memberAction. The rule is tested inside the inner function, on
// the same fields the action then gets, and a refused press makes no calls, so memberAction finds
// no new upload to record. Capturing act by reference holds because memberAction runs its function
// before it returns.
void composerAction(World& w, const std::function<void(World&, const WorkspaceFields&)>& act)
{
    memberAction(w, [&act](World& w, const WorkspaceFields& f) {
        if (composerTakesPress(f))
            act(w, f);
    });
}

// The arg-th of the open conversation's last few messages that `pick` takes.
std::optional<ChatMessage> messageToTouch(const WorkspaceFields& f, quint32 arg,
                                          const std::function<bool(const ChatMessage&)>& pick)
{
    if (!f.activeConversation)
        return std::nullopt;
    // Candidates are gathered from the end of the message list backwards and the walk stops at
    // four, so arg chooses among the latest messages. An id that is not a positive number is
    // passed over: toLongLong gives 0 for text that is no number, and the server's store is asked
    // by number.
    QList<ChatMessage> some;
    const ChatMessageList& all = f.activeConversation->messages();
    for (qsizetype i = all.size() - 1; i >= 0 && some.size() < 4; --i)
        if (pick(all[i]) && all[i].id().toLongLong() > 0)
            some << all[i];
    if (some.isEmpty())
        return std::nullopt;
    // The remainder is taken unsigned and turned into an int afterwards, so a large arg cannot
    // become a negative index. With three candidates, arg 7 gives 7 % 3 = 1, the second from the
    // end. Callers that need a second choice use arg / 4, which changes independently of the first
    // choice when there are four candidates.
    return some[int(arg % quint32(some.size()))];
}

// A conversation of the signed-in member's that is not open, for the other side's messages.
qint64 conversationNotOpen(World& w, quint32 arg)
{
    // Here the fields may be null and then no conversation is left out, but the state itself must
    // exist, because the viewer's id is read from it without a test. Callers ask fieldsOf first.
    const WorkspaceFields* f = fieldsOf(w);
    const qint64 viewer = w.state()->viewerUserId().toLongLong();
    const QString open = f && f->activeConversationId ? f->activeConversationId->trimmed() : QString();
    QList<qint64> ids;
    for (const auto& [id, c] : w.rig.dev().store().conversations())
        if (c.hasMember(viewer) && QString::number(id) != open)
            ids << id;
    // Zero stands for "no such conversation" and callers test for it before they ask the store.
    // Example: ids 4, 9 and 12 with arg 5 give 5 % 3 = 2, so 12.
    return ids.isEmpty() ? 0 : ids[int(arg % quint32(ids.size()))];
}

// Callers drop the returned task: a QCoro task starts at once and goes on without its handle.
// Caption and path are therefore taken by value, and the result goes through a shared pointer that
// the story's record holds as well. That result has three states: unset while the publish runs, an
// empty text once it succeeded, and the failure's text otherwise.
QCoro::Task<void> publishStory(World* w, QString caption, QString path, std::shared_ptr<std::optional<QString>> failure)
{
    // Named, not built inside the co_await: the compiler frees such temporaries too early.
    StoryComposerMediaSelection selection{path, StoryComposerMediaType::image};
    // The failure is caught here because no one awaits this task and an exception would be seen by
    // nobody. Storing the caption and the path in storyOffered is what makes "publish the story
    // again" possible; a success leaves storyOffered as it is, since both publishing actions empty
    // it before they start.
    try {
        co_await w->state()->steps<WorkspaceStorySteps>().publishStoryFromComposer(caption, selection);
        *failure = QString();
    } catch (...) {
        *failure = failureText(std::current_exception());
        // The dialog stays with the picture and the caption, Publish usable again.
        w->storyOffered = std::make_pair(caption, path);
    }
}

// The signed-in member's accounts (the group the server keeps), the signed-in one first.
QList<qint64> accountsOf(World& w)
{
    // Needs a state, as the viewer's id is read from it directly. The viewer goes in first and is
    // skipped in the loop, so it is at index 0 and appears once. With viewer 5 and a group of 3, 5
    // and 8 the result is 5, 3, 8. The account actions rely on this when they choose from index 1
    // on, which cannot give the signed-in account.
    const qint64 viewer = w.state()->viewerUserId().toLongLong();
    QList<qint64> out{viewer};
    for (qint64 id : w.rig.dev().store().groupOf(viewer))
        if (id != viewer)
            out << id;
    return out;
}

// `hangUp` (End, Decline, the sign-out's) is followed to its end, also after its screen went: its
// tries go on then, and the invariants wait for them.
void hangUpFollowed(World& w, ChatCallController* call, const QString& how, std::function<QCoro::Task<void>()> hangUp)
{
    // The flag is shared by the record in hungUp and the coroutine below, so either may outlive
    // the other. Invariants read false as "still trying" and wait. A record without a flag, as the
    // account switch makes, means there is no task here to wait for.
    auto ended = std::make_shared<bool>(false);
    // Recorded before the hang-up starts, because the coroutine runs at once up to its first wait
    // and a request that finishes straight away must find its entry already there.
    w.hungUp.append({call->seed().callId(), call, how, ended});
    // The lambda captures nothing and gets both values as parameters on purpose. A coroutine's
    // parameters live in its frame until it ends, while captures would live in the lambda object,
    // which is gone after this statement. Keeping hangUp in the frame also keeps alive whatever
    // that function captured during the wait.
    [](std::function<QCoro::Task<void>()> hangUp, std::shared_ptr<bool> ended) -> QCoro::Task<void> {
        co_await hangUp();
        *ended = true;
    }(std::move(hangUp), ended);
}

// Lets one held call go on, with or without a fault, and runs the world until it has settled. The
// four server actions "answer", "refuse", "drop before handling" and "lose the answer" differ just
// in the fault they pass. With nothing held the step does nothing, and w.released keeps its
// earlier value.
void release(World& w, quint32 arg, std::optional<DevServerFault> fault)
{
    const QList<ScheduledCall*> waiting = w.chat.waiting();
    if (waiting.isEmpty())
        return;
    // Arg chooses the call, not the order of asking, so answers can come back in another order
    // than the requests went out. With three calls held, arg 4 lets the second one go first.
    ScheduledCall* call = waiting[int(arg % quint32(waiting.size()))];
    if (fault && call->answerHeld)
        call->failAtRelease = true;
    else if (fault)
        w.rig.dev().setFault(call->serverKey, *fault);
    // This call and what the screen showed before it are noted before the gate opens. The check "a
    // success is not shown as a failure" compares with these values: an error text that stood here
    // already is not blamed on this answer, and snacks are read from this count on. Taken after
    // settle(), they would hide what the answer itself caused.
    w.released = call;
    const WorkspaceFields* f = fieldsOf(w);
    w.errorBeforeRelease = f ? f->errorMessage : std::nullopt;
    w.snacksBeforeRelease = w.rig.ui.snackBars.size();
    call->gate.open();
    w.settle();
    // Clears the key once the world has settled, so that a fault this call did not use up cannot
    // strike a later request of the same kind. It runs without a fault as well, and so also ends
    // one that another action had set for this key.
    w.rig.dev().clearFault(call->serverKey);
}

QString conversationToOpen(const WorkspaceFields& f, quint32 arg)
{
    // The first few rows: where the member goes back and forth.
    const int rows = std::min(4, int(f.conversations.size()));
    // No rows give an empty id, on which the caller opens nothing; testing for it first also
    // avoids a remainder by zero. With two rows, arg 5 gives 5 % 2 = 1, the second row.
    return rows == 0 ? QString() : f.conversations[int(arg % quint32(rows))].conversationId();
}

// A name, a group's word, a letter, nothing that matches, or now and then a word the member sent.
QString searchQuery(const World& w, quint32 arg)
{
    static const QStringList words{QStringLiteral("lena"), QStringLiteral("omar"), QStringLiteral("hike"),
                                   QStringLiteral("Design"), QStringLiteral("a"), QStringLiteral("zqx")};
    // One arg in eight searches for a typed word, and the rest of the number says which. Arg 15
    // has remainder 7 and 15 / 8 = 1, so with three typed words it takes the second. While nothing
    // has been typed it falls through to the fixed list, where 15 % 6 = 3 gives "Design".
    if (arg % 8 == 7 && !w.typed.isEmpty())
        return w.typed[int(arg / 8 % quint32(w.typed.size()))].word;
    return words[int(arg % quint32(words.size()))];
}

// The member writes `query` into the list's search box and presses Enter.
void search(World& w, const QString& query)
{
    // The text goes into the box before the query is submitted, and both get the same string. The
    // list check compares the rows with the text in the box, so a submit with other words would
    // make it judge the rows by the wrong query.
    w.state()->setSearchText(query);
    w.rig.loading().submitSearch(query);
}

// The outcome is an optional within an optional. The outer one is empty while the creation runs;
// once it has a value, an empty inner one means the ticket was created, and a text in it is the
// reason it was not. Support must outlive the task, which callers drop, while the draft is held by
// value in the coroutine.
QCoro::Task<void> createTicket(SupportCenterState* support, SupportTicketDraft draft,
                               std::shared_ptr<std::optional<std::optional<QString>>> outcome)
{
    *outcome = co_await support->createTicket(std::move(draft));
}

// The server's tickets, with their replies.
Json serverTickets(World& w)
{
    // Read from the server's own snapshot and not from w.support, so the ticket checks compare
    // what the screen holds with what really arrived. The result is a fresh JSON copy per call,
    // which is why each check takes it once before its loops.
    return w.rig.dev().snapshot(QStringLiteral("\x01none"))["tickets"];
}

// Compares whole words, so looking for "r1" does not find it in "r12". Angle brackets split too,
// because a stored text may carry markup: "<p>r4</p>" falls into "p", "r4" and "/p", and r4 is
// found.
bool holdsWord(const QString& text, const QString& word)
{
    return text.split(QRegularExpression(QStringLiteral("[\\s<>]+")), Qt::SkipEmptyParts).contains(word);
}

// Covers the two changes and the load of the blocked list. While one of these is held, the screen
// and the server may rightly differ, so the check on blocks waits.
bool isBlockEndpoint(const QString& endpoint)
{
    return endpoint == QLatin1String("userBlock") || endpoint == QLatin1String("userUnblock")
        || endpoint == QLatin1String("userBlocked");
}

// Builds the list of steps. A body gets the world and a number it turns into a choice by
// remainder, so no value of arg is out of range, and it returns quietly when the screen does not
// offer the control. The names are more than labels: invariants compare w.stepName with "poll" and
// look for "search" in it, so renaming such an action changes what is checked after it.
QList<World::Action> makeActions()
{
    QList<World::Action> a;
    a.append({QStringLiteral("type"), 6, [](World& w, quint32) {
                  memberAction(w, [](World& w, const WorkspaceFields& f) {
                      if (f.editingMessage)
                          return;  // an edit's words are the edit's: see "edit"
                      // The field takes words only once a conversation is on screen.
                      if (!f.activeConversation || !f.activeConversation->canSendMessages())
                          return;
                      // A fresh word can be traced: the checks look it up by itself on the server,
                      // in the drafts and in the outbox. It is joined with a space, because they
                      // split texts at spaces and compare whole words. Typing "w2" after "w1"
                      // leaves "w1 w2", two words tracked apart.
                      const QString word = w.freshWord("w");
                      w.state()->setComposerText(f.composerText.isEmpty() ? word : f.composerText + QLatin1Char(' ') + word);
                      // Stores the account and the addressee at the time of typing. Wherever the
                      // member goes afterwards, the word must turn up in this place, either sent
                      // once or kept there.
                      w.typed.append({word, f.composerDrafts.account(), f.addressee()});
                  });
              }});
    a.append({QStringLiteral("send text"), 4, [](World& w, quint32) {
                  // The text is not looked at here, so the press also happens on an empty
                  // composer, and what to do with it is left to sendMessage.
                  composerAction(w, [](World& w, const WorkspaceFields&) { w.compose().sendMessage(); });
              }, true});
    a.append({QStringLiteral("sticker"), 1, [](World& w, quint32) {
                  composerAction(w, [](World& w, const WorkspaceFields& f) {
                      if (!f.stickerCatalog.items().isEmpty())
                          w.compose().sendSticker(f.stickerCatalog.items().first());
                  });
              }});
    a.append({QStringLiteral("gif"), 2, [](World& w, quint32) {
                  // Each press takes a new file. The path is the key by which the checks follow a
                  // file from its upload to the message that carries it, so using one path twice
                  // would make two sends look like a duplicate.
                  composerAction(w, [](World& w, const WorkspaceFields&) { w.compose().sendPickedGif(w.freshFile(".png")); });
              }, true});
    a.append({QStringLiteral("attachment"), 2, [](World& w, quint32) {
                  composerAction(w, [](World& w, const WorkspaceFields&) {
                      // The path is not known here, since the picker supplies it. memberAction
                      // learns it from the upload call that this press starts.
                      w.compose().pickAndSendAttachment(WorkspaceComposeSteps::AttachmentKind::file);
                  });
              }, true});
    // Starts a recording, or stops the running one and sends it.
    a.append({QStringLiteral("voice note"), 3, [](World& w, quint32) {
                  composerAction(w, [](World& w, const WorkspaceFields& f) {
                      // Notes the composer's words under the recording's path before toggling,
                      // because the toggle stops the recording and may take the text along. In
                      // edit mode the words belong to the edit, so an empty list is stored and the
                      // note must go without a caption. When the press starts a recording, nothing
                      // is noted.
                      if (f.isRecordingVoiceNote && w.recorder)
                          w.captionAtStop.insert(w.recorder->startedPath,
                                                 f.editingMessage ? QStringList()
                                                                  : f.composerText.split(QLatin1Char(' '), Qt::SkipEmptyParts));
                      w.voice().toggleVoiceRecording();
                  });
              }, true});
    a.append({QStringLiteral("edit"), 2, [](World& w, quint32) {
                  memberAction(w, [](World& w, const WorkspaceFields& f) {
                      // An edit is not started over a running one or during a send. This action
                      // begins, rewrites and sends in one step, so it needs the composer to
                      // itself.
                      if (!f.activeConversation || f.editingMessage || f.isSendingMessage)
                          return;
                      const QString viewer = w.state()->viewerUserId();
                      std::optional<ChatMessage> own;
                      // Each match replaces the one before, so the last fitting message in the
                      // list is taken. Stickers, files and the like are left out by the type test,
                      // and so are texts of blanks alone.
                      for (const ChatMessage& m : f.activeConversation->messages())
                          if (m.userId() == viewer && !m.message().trimmed().isEmpty() && m.messageType() == QLatin1String("text"))
                              own = m;
                      if (!own)
                          return;
                      w.compose().beginEditingMessage(*own);
                      const QString word = w.freshWord("e");
                      // The old text stays in front and one fresh word is added: "hello" becomes
                      // "hello e5". If e5 is later found in the stored message, the edit was made,
                      // and the trimmed old text kept in the record lets a check recognise "hello"
                      // should it come back as a draft.
                      w.state()->setComposerText(own->message().trimmed() + QLatin1Char(' ') + word);
                      // Recorded before sendMessage, so the edit is known to the checks even if
                      // its answer is held, lost or refused.
                      w.edits.append({word, f.composerDrafts.account(), own->id(), own->message().trimmed()});
                      w.compose().sendMessage();
                  });
              }, true});
    // The button of the newest short message that has one (Retry, Send again).
    a.append({QStringLiteral("take the offer"), 2, [](World& w, quint32) {
                  std::vector<SnackBarRequest>& shown = w.rig.ui.snackBars;
                  for (auto it = shown.rbegin(); it != shown.rend(); ++it)
                      if (it->action && it->action->onPressed) {
                          // The handler is copied and the snack removed before the press. Erasing
                          // destroys the request that owns the handler, and the press may add new
                          // snacks to the same vector, which would spoil the iterator. It also
                          // means that an offer can be taken once.
                          const std::function<void()> press = it->action->onPressed;
                          // Turns the reverse iterator into a forward one. The base of a reverse
                          // iterator points one place behind its element, so it takes one more
                          // step before base() to reach the element itself: with three snacks and
                          // the last one chosen, this erases index 2.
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
    a.append({QStringLiteral("switch account"), 1, [](World& w, quint32 arg) {
                  if (!fieldsOf(w))
                      return;
                  // The account change needs a second account in the group, and the call now open
                  // must be noted before the switch, while it can still be found. Its record
                  // carries no flag for the end, because the workspace hangs up by itself and
                  // there is no task here to follow.
                  const QList<qint64> accounts = accountsOf(w);
                  if (accounts.size() < 2)
                      return;
                  // The workspace hangs up the old account's call at the switch.
                  if (ChatCallController* call = w.openCall(); call && !call->isOverForTheServer())
                      w.hungUp.append({call->seed().callId(), call, QStringLiteral("the switch")});
                  // Index 0 is the signed-in account, so the choice starts at 1. With three
                  // accounts, arg 5 gives 1 + 5 % 2 = 2, the third. The guard above keeps the
                  // remainder from being taken by zero.
                  const QString to = QString::number(accounts[1 + int(arg % quint32(accounts.size() - 1))]);
                  // A task that brought no value counts like a refused switch, through
                  // value_or(false). The state gets its inputs applied again just after a switch
                  // that succeeded, so a failed one leaves the workspace as it was.
                  if (awaitTask(w.rig.auth.switchConnectedAccount(to), 20000).value.value_or(false))
                      w.state()->updateInputs(w.state()->inputs());
              }, true});
    a.append({QStringLiteral("sign out and in"), 1, [](World& w, quint32) {
                  // The page goes: a call still going is hung up once, and its screen goes with it.
                  for (ScheduleCallScreens::Screen* screen : w.callScreens.openScreens()) {
                      // As the page does: the request goes on after the screen went.
                      if (ChatCallController* call = screen->controller.get(); !call->isOverForTheServer())
                          hangUpFollowed(w, call, QStringLiteral("the sign-out"), [call] { return call->hangUpOnExit(); });
                      // The controller is disposed after the hang-up has been started and before
                      // its screen is closed. The other way round, the request would be asked of a
                      // controller that is already gone.
                      screen->controller->dispose();
                      ScheduleCallScreens::close(*screen);
                  }
                  // From here every pointer into the old fields is dead. Settling before the new
                  // workspace starts lets work the old one left behind run out first, so the two
                  // don't mix within one step.
                  w.rig.state.reset();
                  w.settle();
                  w.startWorkspace();
              }});
    // Several checks are tied to this step's name: those on edits shown as failed, on deleted
    // messages and on the open conversation's texts compare with the server just after a poll.
    a.append({QStringLiteral("poll"), 4, [](World& w, quint32) {
                  if (fieldsOf(w))
                      w.rig.loading().pollChats();
              }});
    a.append({QStringLiteral("search"), 2, [](World& w, quint32 arg) {
                  if (fieldsOf(w))
                      search(w, searchQuery(w, arg));
              }});
    a.append({QStringLiteral("clear the search"), 1, [](World& w, quint32) {
                  if (fieldsOf(w))
                      search(w, QString());
              }});
    // A poll is under way when the search starts: both write the list.
    a.append({QStringLiteral("search during a poll"), 1, [](World& w, quint32 arg) {
                  if (!fieldsOf(w))
                      return;
                  // Nothing settles between the poll and the search, so the poll's request is
                  // already out when the query is submitted, and their answers may come in either
                  // order.
                  w.rig.loading().pollChats();
                  // Arg 4 has remainder 4 by five and empties the box during the poll. Arg 15 has
                  // remainder 0 and goes on to searchQuery, where it may pick a typed word.
                  search(w, arg % 5 == 4 ? QString() : searchQuery(w, arg));
              }});
    // The contact panel's Block or Unblock of the open conversation's member.
    a.append({QStringLiteral("block or unblock"), 2, [](World& w, quint32) {
                  if (fieldsOf(w))
                      w.state()->steps<WorkspaceActionSteps>().toggleActiveConversationBlock();
              }, true});
    a.append({QStringLiteral("open blocked users"), 1, [](World& w, quint32) {
                  if (fieldsOf(w))
                      w.state()->steps<WorkspaceSettingsSteps>().loadBlockedUsers();
              }});
    a.append({QStringLiteral("unblock in settings"), 1, [](World& w, quint32 arg) {
                  const WorkspaceFields* f = fieldsOf(w);
                  // Works on the rows the state holds now, so it does nothing while that list is
                  // empty. The rows may be out of date against the server, which is a case worth
                  // having: someone can be unblocked from the open conversation in the meantime.
                  if (!f || f->blockedUsers.isEmpty())
                      return;
                  w.state()->steps<WorkspaceSettingsSteps>().unblockUserFromSettings(
                      f->blockedUsers[int(arg % quint32(f->blockedUsers.size()))]);
              }, true});
    // Calls: the member's buttons on the open call screen, and an outgoing call.
    a.append({QStringLiteral("answer the call"), 2, [](World& w, quint32) {
                  // Pressed while the call rings at this side, as the Answer button exists in that
                  // phase alone. It isn't followed like a hang-up, since no invariant waits for
                  // the answer's end.
                  if (ChatCallController* call = w.openCall(); call && call->phase() == ChatCallPhase::incomingRinging)
                      call->answer();
              }});
    a.append({QStringLiteral("decline the call"), 1, [](World& w, quint32) {
                  ChatCallController* call = w.openCall();
                  if (!call || call->phase() != ChatCallPhase::incomingRinging)
                      return;
                  // Goes through hangUpFollowed so that the checks know a refusal was made and
                  // when its tries are over. The phase test above keeps it to a call that is still
                  // ringing here; a call already answered is finished by "end the call".
                  hangUpFollowed(w, call, QStringLiteral("Decline"), [call] { return call->decline(); });
              }});
    a.append({QStringLiteral("end the call"), 2, [](World& w, quint32) {
                  ChatCallController* call = w.openCall();
                  if (!call)
                      return;
                  // Unlike Decline this takes the open call in whatever phase it is, including one
                  // that is already being hung up. The same call can then stand in hungUp more
                  // than once, which the check on ended calls allows for.
                  hangUpFollowed(w, call, QStringLiteral("End"), [call] { return call->end(); });
              }, true});
    a.append({QStringLiteral("call"), 1, [](World& w, quint32) {
                  const WorkspaceFields* f = fieldsOf(w);
                  // Calls are started in one-to-one conversations, as the calling steps have one
                  // person to ring. The video action below keeps the same rule.
                  if (f && f->activeConversation && !f->activeConversation->multipleRecipients())
                      w.state()->steps<WorkspaceOutgoingCallSteps>().startAudioCall();
              }});
    a.append({QStringLiteral("video call"), 1, [](World& w, quint32) {
                  const WorkspaceFields* f = fieldsOf(w);
                  if (f && f->activeConversation && !f->activeConversation->multipleRecipients())
                      w.state()->steps<WorkspaceOutgoingCallSteps>().startVideoCall();
              }});
    // Someone rings the signed-in member; the next poll finds it.
    a.append({QStringLiteral("incoming call"), 2, [](World& w, quint32 arg) {
                  if (!fieldsOf(w))
                      return;
                  const qint64 viewer = w.state()->viewerUserId().toLongLong();
                  static const char* callers[] = {"lena", "omar", "kenji"};
                  // Caller and kind come from separate parts of arg: 10 % 3 = 1 is omar, and 10 /
                  // 3 % 4 = 3 makes it a video call. The caller can be the signed-in account
                  // itself, and then no call is made, though the poll still runs.
                  const qint64 from = w.rig.dev().memberId(QString::fromLatin1(callers[arg % 3]));
                  // Now and then a video call.
                  if (from != viewer)
                      w.rig.dev().simulateIncomingCall(from, viewer, arg / 3 % 4 == 3);
                  w.rig.loading().pollChats();
              }});
    a.append({QStringLiteral("the other side ends the call"), 1, [](World& w, quint32) {
                  ChatCallController* call = w.openCall();
                  if (!call)
                      return;
                  // Asks the server's record and not the screen, because the call may already be
                  // closed there while its screen is still open. Changing the status of a closed
                  // call would tell a story no server could.
                  DevCall* at = w.rig.dev().store().call(call->seed().callId().toLongLong());
                  if (!at || !at->isOpen())
                      return;
                  // True when the other side made the call. The status then follows from who acts:
                  // an answered call becomes "ended", a ringing one is "canceled" by its caller or
                  // "declined" by the one who was called.
                  const bool caller = at->callerId != w.state()->viewerUserId().toLongLong();
                  w.rig.dev().setCallStatus(call->seed().callId(),
                                            at->status == QLatin1String("answered") ? QStringLiteral("ended")
                                            : caller                                 ? QStringLiteral("canceled")
                                                                                     : QStringLiteral("declined"));
                  w.checkCallStatus(*call);
              }});
    a.append({QStringLiteral("the other side answers"), 1, [](World& w, quint32) {
                  ChatCallController* call = w.openCall();
                  // Someone can pick up just while our own call rings. An incoming call is
                  // answered by the member's action, not by this one.
                  if (!call || call->phase() != ChatCallPhase::outgoingRinging)
                      return;
                  w.rig.dev().setCallStatus(call->seed().callId(), QStringLiteral("answered"));
                  w.checkCallStatus(*call);
              }});
    // The support centre.
    a.append({QStringLiteral("open support"), 1, [](World& w, quint32) {
                  // The first press starts the support centre and later ones reload its list.
                  // Other ticket actions ask isStarted, or find no ticket chosen, and so do
                  // nothing until this has run.
                  if (!w.support.isStarted())
                      w.support.start();
                  else
                      w.support.loadTickets(true);
              }});
    a.append({QStringLiteral("open a ticket"), 2, [](World& w, quint32 arg) {
                  const QList<SupportTicket>& tickets = w.support.tickets();
                  const int rows = std::min(4, int(tickets.size()));
                  if (rows > 0)
                      w.support.selectTicket(tickets[int(arg % quint32(rows))].id());
              }});
    a.append({QStringLiteral("write a reply"), 2, [](World& w, quint32) {
                  // A reply belongs to the ticket that is selected now. Without a selection there
                  // is no place to keep the words, so nothing is written.
                  const std::optional<qint64> ticket = w.support.selectedTicketId();
                  if (!ticket || !fieldsOf(w))
                      return;
                  const QString word = w.freshWord("r");
                  const QString now = w.support.replyText();
                  w.support.setReplyText(now.isEmpty() ? word : now + QLatin1Char(' ') + word);
                  // Ticket and account are stored with the word. The reply check searches all
                  // tickets for it and, if it is not there, expects it among the unsent replies of
                  // just this account and ticket.
                  w.replies.append({word, w.state()->viewerUserId(), *ticket});
              }});
    a.append({QStringLiteral("send the reply"), 2, [](World& w, quint32) { w.support.sendReply(); }, true});
    a.append({QStringLiteral("change the ticket's status"), 1, [](World& w, quint32 arg) {
                  const std::optional<SupportTicketDetails>& details = w.support.details();
                  const QList<SupportStatusOption>& options = w.support.statusOptions();
                  if (!details || options.isEmpty())
                      return;
                  const QString value = options[int(arg % quint32(options.size()))].value();
                  // Choosing the status the ticket already has is no change and sends nothing.
                  if (value == details->ticket().status())
                      return;
                  // Noted before the update is asked for. A ticket changed by the member may stay
                  // in a filtered list whose status it no longer has, and the list check excuses
                  // the ids found here.
                  w.statusChanged.insert(details->ticket().id());
                  w.support.updateStatus(value);
              }, true});
    // The list's search box and its status chips.
    a.append({QStringLiteral("search the tickets"), 1, [](World& w, quint32 arg) {
                  if (!w.support.isStarted())
                      return;
                  static const QStringList words{QStringLiteral("About"), QStringLiteral("wrong"), QStringLiteral("a"),
                                                 QStringLiteral("zqx")};
                  // Arg 9 has remainder 4 by five and 9 / 5 = 1, so with two created tickets it
                  // looks for the second one's word. Other values take one of the four fixed
                  // words, and so does this one while no ticket has been created. The text is set
                  // before the search is submitted.
                  w.support.setSearchText(arg % 5 == 4 && !w.tickets.isEmpty()
                                              ? w.tickets[int(arg / 5 % quint32(w.tickets.size()))].word
                                              : words[int(arg % quint32(words.size()))]);
                  w.support.submitSearch();
              }});
    a.append({QStringLiteral("clear the ticket search"), 1, [](World& w, quint32) {
                  if (w.support.isStarted())
                      w.support.clearSearch();
              }});
    a.append({QStringLiteral("filter the tickets by status"), 1, [](World& w, quint32 arg) {
                  if (!w.support.isStarted())
                      return;
                  const QList<SupportStatusOption>& options = w.support.filterOptions();
                  // One choice more than there are options, the last meaning "no filter". With
                  // three options, arg 7 gives 7 % 4 = 3 and clears the filter, while arg 6 takes
                  // the third option. With no options at all the sum keeps the divisor at 1 and
                  // the filter is cleared.
                  const int pick = int(arg % quint32(options.size() + 1));
                  w.support.chooseStatusFilter(pick == int(options.size()) ? QString() : options[pick].value());
              }});
    a.append({QStringLiteral("create a ticket"), 1, [](World& w, quint32) {
                  if (!fieldsOf(w))
                      return;
                  const QString word = w.freshWord("t");
                  // The outcome is shared by the ticket's record and the coroutine, which goes on
                  // after this step. The record is added first, so a creation that ends at once is
                  // already known to the checks.
                  auto outcome = std::make_shared<std::optional<std::optional<QString>>>();
                  w.tickets.append({word, w.state()->viewerUserId(), outcome});
                  createTicket(&w.support,
                               SupportTicketDraft{QStringLiteral("About ") + word,
                                                  QStringLiteral("Something about ") + word + QStringLiteral(" went wrong")},
                               outcome);
              }, true});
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
                  // Just sets the fault; no request is made in this step. A later refresh meets
                  // it, or it ends when release() clears the same key.
                  w.rig.dev().setFault(QStringLiteral("chatConversations"), DevServerFault::httpStatus(500));
              }});
    a.append({QStringLiteral("incoming message"), 1, [](World& w, quint32) {
                  const WorkspaceFields* f = fieldsOf(w);
                  if (!f || !f->activeConversation)
                      return;
                  // A conversation not yet on the server has no number, so the conversion gives 0.
                  // The store's answer is therefore tested before it is used to find who writes.
                  const qint64 id = f->activeConversation->conversationId().toLongLong();
                  const qint64 viewer = w.state()->viewerUserId().toLongLong();
                  if (DevConversation* c = w.rig.dev().store().conversation(id))
                      w.rig.dev().postMessageAs(c->otherMember(viewer), id, w.freshWord("incoming"));
              }});

    // ---- What the member does to messages and conversations ----
    a.append({QStringLiteral("delete my message"), 1, [](World& w, quint32 arg) {
                  memberAction(w, [arg](World& w, const WorkspaceFields& f) {
                      const QString viewer = w.state()->viewerUserId();
                      const std::optional<ChatMessage> m =
                          messageToTouch(f, arg, [&viewer](const ChatMessage& m) { return m.userId() == viewer; });
                      if (!m)
                          return;
                      // The text is kept with the id, because deleting a message also takes away
                      // the typed words it carried, and deletedByMember then excuses them. It is
                      // recorded whether or not the server agrees; the check for messages still
                      // shown asks the store as well.
                      w.deleted.append({f.composerDrafts.account(), m->id(), f.activeConversation->conversationId(),
                                        m->message()});
                      w.state()->steps<WorkspaceActionSteps>().deleteMessage(*m);
                  });
              }, true});
    a.append({QStringLiteral("react"), 2, [](World& w, quint32 arg) {
                  memberAction(w, [arg](World& w, const WorkspaceFields& f) {
                      // With no reaction types there is nothing to choose from, so this step loads
                      // them instead and a later one can react. That also keeps the remainder
                      // below from being taken by zero.
                      if (f.reactionTypes.isEmpty()) {
                          w.rig.loading().loadReactionTypes();
                          return;
                      }
                      // Message and reaction come from different parts of arg. With four messages
                      // and three types, arg 6 takes the third message from the end and, by 6 / 4
                      // % 3 = 1, the second type.
                      const std::optional<ChatMessage> m = messageToTouch(f, arg, [](const ChatMessage&) { return true; });
                      if (m)
                          w.state()->steps<WorkspaceActionSteps>().reactToMessage(
                              *m, f.reactionTypes[int(arg / 4 % quint32(f.reactionTypes.size()))]);
                  });
              }, true});
    a.append({QStringLiteral("pin"), 1, [](World& w, quint32) {
                  memberAction(w, [](World& w, const WorkspaceFields&) {
                      w.state()->steps<WorkspaceActionSteps>().toggleConversationPin();
                  });
              }, true});
    a.append({QStringLiteral("archive"), 1, [](World& w, quint32) {
                  memberAction(w, [](World& w, const WorkspaceFields&) {
                      w.state()->steps<WorkspaceActionSteps>().toggleConversationArchive();
                  });
              }, true});
    a.append({QStringLiteral("delete the conversation"), 1, [](World& w, quint32) {
                  memberAction(w, [](World& w, const WorkspaceFields& f) {
                      // A draft has no conversation at the server that could be deleted.
                      if (!f.activeConversation || f.activeConversation->isDraft())
                          return;
                      // An empty message id marks the deletion of a whole conversation.
                      // deletedByMember then excuses the words that this account typed there, as
                      // they are gone with it.
                      w.deleted.append({f.composerDrafts.account(), QString(), f.activeConversation->conversationId(), {}});
                      w.state()->steps<WorkspaceActionSteps>().deleteConversation();
                  });
              }, true});
    a.append({QStringLiteral("report"), 1, [](World& w, quint32) {
                  memberAction(w, [](World& w, const WorkspaceFields& f) {
                      if (f.activeConversation && !f.activeConversation->multipleRecipients())
                          w.state()->steps<WorkspaceActionSteps>().reportActiveConversationUser();
                  });
              }, true});
    a.append({QStringLiteral("refresh"), 1, [](World& w, quint32) {
                  if (fieldsOf(w))
                      w.rig.loading().refreshWorkspaceData();
              }});
    a.append({QStringLiteral("load more"), 1, [](World& w, quint32 arg) {
                  if (!fieldsOf(w))
                      return;
                  // An odd arg asks for more contacts, an even one for more conversations.
                  if (arg % 2)
                      w.rig.loading().loadMoreContacts();
                  else
                      w.rig.loading().loadMoreConversations();
              }});
    // ---- Stories ----
    a.append({QStringLiteral("load stories"), 1, [](World& w, quint32) {
                  if (fieldsOf(w))
                      w.state()->steps<WorkspaceStorySteps>().loadStories();
              }});
    a.append({QStringLiteral("publish a story"), 1, [](World& w, quint32) {
                  // The first half proves that there is a shown state, so the second may read its
                  // fields directly. A second publish is not started over a running one, since the
                  // composer's button is not usable then.
                  if (!fieldsOf(w) || w.state()->fields().isPublishingStory)
                      return;
                  const QString word = w.freshWord("s");
                  auto failure = std::make_shared<std::optional<QString>>();
                  w.stories.append({word, w.state()->viewerUserId(), failure, nullptr});
                  // A new story takes the place of one left open by a failed publish. Without
                  // this, "publish the story again" could later send the old picture although its
                  // composer was left.
                  w.storyOffered.reset();
                  publishStory(&w, QStringLiteral("story ") + word, w.freshFile(".png"), failure);
              }, true});
    // Publish again in the composer a failed publish left open, with its picture and caption.
    a.append({QStringLiteral("publish the story again"), 1, [](World& w, quint32) {
                  if (!fieldsOf(w) || !w.storyOffered || w.state()->fields().isPublishingStory)
                      return;
                  // Copies the pair before storyOffered is emptied, as a reference into it would
                  // dangle. It is emptied before the publish starts, because a publish that fails
                  // at once fills it again.
                  const auto [caption, path] = *w.storyOffered;
                  w.storyOffered.reset();
                  auto failure = std::make_shared<std::optional<QString>>();
                  // Takes the caption behind the first space, so "story s4" gives the word "s4"
                  // again. The new record thus shares its word with the failed one, and the check
                  // counts both publishes together: two stories with s4 on the server mean that
                  // the repeat made a duplicate.
                  w.stories.append({caption.section(QLatin1Char(' '), 1), w.state()->viewerUserId(), failure, nullptr});
                  publishStory(&w, caption, path, failure);
              }, true});
    a.append({QStringLiteral("react to a story"), 1, [](World& w, quint32 arg) {
                  const WorkspaceFields* f = fieldsOf(w);
                  if (!f || f->storyGroups.isEmpty() || f->reactionTypes.isEmpty())
                      return;
                  const StoryGroup& g = f->storyGroups[int(arg % quint32(f->storyGroups.size()))];
                  // A group may come without stories, so it is tested before its first item is
                  // taken.
                  if (g.items().isEmpty())
                      return;
                  w.state()->steps<WorkspaceStorySteps>().reactToStory(g.items().first(), f->reactionTypes.first());
              }, true});
    a.append({QStringLiteral("reply to a story"), 1, [](World& w, quint32 arg) {
                  const WorkspaceFields* f = fieldsOf(w);
                  if (!f || f->storyGroups.isEmpty())
                      return;
                  const StoryGroup& g = f->storyGroups[int(arg % quint32(f->storyGroups.size()))];
                  // One's own story takes no reply. The owner is compared with the account signed
                  // in now, so after a switch the same story may become one to reply to.
                  if (g.items().isEmpty() || g.items().first().ownerUserId() == w.state()->viewerUserId())
                      return;
                  const QString word = w.freshWord("sr");
                  w.storyReplies.append({word, w.state()->viewerUserId()});
                  w.state()->steps<WorkspaceStorySteps>().replyToStory(g.items().first(), word);
              }, true});
    // ---- Accounts ----
    a.append({QStringLiteral("add an account"), 1, [](World& w, quint32) {
                  // Stops when the group has three accounts. That leaves the switch and the
                  // removal a real choice without letting the group grow.
                  if (!fieldsOf(w) || accountsOf(w).size() > 2)
                      return;
                  awaitTask(w.rig.auth.addConnectedAccount(QStringLiteral("lena"), QStringLiteral("velmor-demo")), 20000);
                  w.settle();
              }});
    a.append({QStringLiteral("remove an account"), 1, [](World& w, quint32 arg) {
                  if (!fieldsOf(w))
                      return;
                  const QList<qint64> accounts = accountsOf(w);
                  if (accounts.size() < 2)
                      return;
                  // Counts from index 1, so the signed-in account is not removed here: with two
                  // accounts it is the other one whatever arg is.
                  const QString id = QString::number(accounts[1 + int(arg % quint32(accounts.size() - 1))]);
                  awaitTask(w.rig.auth.removeConnectedAccount(id), 20000);
                  w.settle();
              }});
    // ---- Reads the server answers late, or not at all ----
    a.append({QStringLiteral("hold the next list page"), 1, [](World& w, quint32) { w.chat.holdNextListPage = true; }, true});
    a.append({QStringLiteral("hold the next conversation load"), 1,
              [](World& w, quint32) { w.chat.holdNextConversationLoad = true; }, true});
    a.append({QStringLiteral("hold the next change-feed page"), 1, [](World& w, quint32) { w.chat.holdNextChanges = true; },
              true});
    a.append({QStringLiteral("hold the next strip load"), 1, [](World& w, quint32) { w.storyClient.holdNextStrip = true; },
              true});
    a.append({QStringLiteral("fail the next read"), 1, [](World& w, quint32 arg) {
                  static const char* keys[] = {"chatConversation", "chatMessages", "chatMessagesChanges", "chatContacts",
                                               "storiesList"};
                  // Arg names the read to fail: 7 % 5 = 2 is the change feed. As above, the fault
                  // is set now and met by a later request.
                  w.rig.dev().setFault(QString::fromLatin1(keys[arg % 5]), DevServerFault::httpStatus(500));
              }});
    a.append({QStringLiteral("fail the ticket list"), 1, [](World& w, quint32) {
                  w.rig.dev().setFault(QStringLiteral("supportTickets"), DevServerFault::httpStatus(500));
              }});
    // ---- The other side ----
    a.append({QStringLiteral("a message elsewhere"), 1, [](World& w, quint32 arg) {
                  if (!fieldsOf(w))
                      return;
                  const qint64 viewer = w.state()->viewerUserId().toLongLong();
                  // An id of 0 means that there is no other conversation, and nothing is posted.
                  // The writer is the conversation's other member as seen from the viewer, so the
                  // message counts as someone else's.
                  if (const qint64 id = conversationNotOpen(w, arg))
                      if (DevConversation* c = w.rig.dev().store().conversation(id))
                          w.rig.dev().postMessageAs(c->otherMember(viewer), id, w.freshWord("incoming"));
              }});
    a.append({QStringLiteral("the other side edits, deletes or reacts"), 1, [](World& w, quint32 arg) {
                  const WorkspaceFields* f = fieldsOf(w);
                  if (!f || !f->activeConversation)
                      return;
                  const QString viewer = w.state()->viewerUserId();
                  const std::optional<ChatMessage> m =
                      messageToTouch(*f, arg, [&viewer](const ChatMessage& m) { return m.userId() != viewer; });
                  DevServerStore& store = w.rig.dev().store();
                  // The message on screen may be gone at the server already, deleted by either
                  // side. The store is asked anew and a null ends the step.
                  DevMessage* at = m ? store.message(m->id().toLongLong()) : nullptr;
                  if (!at)
                      return;
                  const qint64 other = at->userId;
                  // The remainder by four chose the message; arg / 4 chooses what happens to it.
                  // Arg 5 is 5 / 4 % 3 = 1, a deletion, and arg 8 gives 2, a reaction.
                  switch (arg / 4 % 3) {
                  case 0:
                      // Before its first edit the text as it was goes in as the oldest version.
                      // For "hi" edited once the history is "hi", "hi x3", so a check can tell by
                      // position which of two shown texts is the older. The texts are trimmed,
                      // because the check compares them with trimmed ones.
                      if (!w.versions.contains(m->id()))
                          w.versions[m->id()] << at->text.trimmed();
                      at->text = at->text + QLatin1Char(' ') + w.freshWord("x");
                      w.versions[m->id()] << at->text.trimmed();
                      at->edited = true;
                      // Changing the record alone does not mark it as changed. Touching the
                      // message after the edit, and after the reaction below, is what lets it be
                      // reported as a change.
                      store.touchMessage(at->id);
                      break;
                  case 1:
                      // Noted before the removal, so that the check on deleted messages knows this
                      // id was taken away on purpose and isn't one that the store never had.
                      w.deletedByOther.insert(m->id());
                      store.removeMessage(at->id);
                      break;
                  default:
                      // The reaction is set under the message's own author, so the viewer's entry
                      // is untouched and the check on "my reaction" must not see a difference from
                      // it.
                      at->reactions[other] = QStringLiteral("like");
                      store.touchMessage(at->id);
                  }
              }});
    return a;
}

// Where a word typed for `owner` of `account` waits, when it has not gone out.
bool isKept(const World& w, const World::TypedWord& t)
{
    // Looks first at the text of the owner's draft and then in the outbox. A word found in
    // neither, nor on the server, is what the first invariant reports as lost.
    const ComposerDrafts& drafts = w.drafts();
    QString text;
    const WorkspaceFields* f = fieldsOf(w);
    // If the owner is the one on screen, its draft is the composer's text. During an edit the
    // composer holds the edit's words and the draft is the one put aside before, or nothing. For
    // another conversation or account, or without a shown workspace, the kept draft is asked for.
    if (f && drafts.account() == t.account && ComposerDrafts::isSame(drafts.owner(), t.owner))
        text = f->editingMessage ? drafts.draftBeforeEdit().value_or(QString()) : f->composerText;
    else
        text = drafts.keptDraftOf(t.account, t.owner);
    if (text.split(QLatin1Char(' '), Qt::SkipEmptyParts).contains(t.word))
        return true;
    // A file's caption waits with its file in the outbox.
    const Outbox& outbox = *drafts.outbox();
    // Files still on their way count as keeping their words, just as refused ones and those of
    // unknown outcome do. Leaving a stand out would report a caption as lost during that time.
    for (const Outbox::Stand stand : {Outbox::Stand::onItsWay, Outbox::Stand::refused, Outbox::Stand::outcomeUnknown})
        for (const quint64 number : outbox.jobsIn(t.account, t.owner, stand))
            if (outbox.find(number)->words().split(QLatin1Char(' '), Qt::SkipEmptyParts).contains(t.word))
                return true;
    return false;
}

// The member deleted the conversation the word was typed in, or the message that carried it.
bool deletedByMember(const World& w, const World::TypedWord& t)
{
    // The account must match in both cases. An entry with an empty message id excuses a word typed
    // in that conversation; an entry for one message excuses the words its text held. With "w1 w2"
    // deleted, both w1 and w2 are excused.
    for (const World::Deleted& d : w.deleted)
        if (d.account == t.account
            && ((d.messageId.isEmpty() && d.conversationId == t.owner.conversationId)
                || d.text.split(QLatin1Char(' '), Qt::SkipEmptyParts).contains(t.word)))
            return true;
    return false;
}

// Until every change the member makes looks before it calls a lost answer failed, the checks of
// that rule stand aside for a lost answer; VELMOR_SIM_STRICT=1 holds them to it.
bool awaitingOutbox() { return !World::strict; }

// Wider than w.chat.waiting(): a call whose gate is open but whose outcome has not come counts
// too. Checks that compare the screen with the server use it, since during such a call the two may
// differ without anything being broken.
bool isWaiting(const World& w, const std::function<bool(const ScheduledCall&)>& which)
{
    for (const ScheduledCall* call : w.chat.waiting())
        if (which(*call))
            return true;
    // Let go and not answered yet.
    for (const auto& call : w.chat.calls)
        if (call->gate.isOpen() && call->outcome == Outcome::waiting && which(*call))
            return true;
    return false;
}

// A change of `target` whose answer was lost.
bool lostFor(const World& w, const QString& endpointPrefix, const QString& target)
{
    // The call's text is compared with the target's id, which for these changes is the
    // conversation or the message concerned. One unknown outcome among the recorded calls is
    // enough, even if a later try came through.
    for (const auto& call : w.chat.calls)
        if (call->endpoint.startsWith(endpointPrefix) && call->text == target && call->outcome == Outcome::unknown)
            return true;
    return false;
}

// Snacks shown since `from` that say something could not be done.
QStringList failureSnacks(const World& w, size_t from)
{
    QStringList out;
    // Builds the opening words of a failure text from a real translation, so it follows the
    // language in use. Were the text "Unable to update pin: %1", the part before the colon and
    // then its first two words would give "Unable to".
    const QString unable = AppTranslations::text(QStringLiteral("unable_to_update_pin")).section(QLatin1Char(':'), 0, 0)
                               .section(QLatin1Char(' '), 0, 1);
    // Starts at the count noted before the answer was let go, so older snacks are not blamed on
    // it. If snacks have been taken away since and the count is past the end, the loop does not
    // run. A workspace that failed to load is left out, because that is no statement about the
    // released call.
    for (size_t i = from; i < w.rig.ui.snackBars.size(); ++i)
        if (w.rig.ui.snackBars[i].message.startsWith(unable)
            && w.rig.ui.snackBars[i].messageKey != QLatin1String("unable_to_load_workspace"))
            out << w.rig.ui.snackBars[i].message;
    return out;
}

// Builds the list of checks. An empty text means that a check holds; otherwise the text describes
// the first breach found. Most begin by standing aside while a request is under way or an error is
// on screen, because then a difference from the server is no mistake. Dropping such a guard brings
// false alarms, and widening it hides real ones.
QList<World::Invariant> makeInvariants()
{
    QList<World::Invariant> v;
    v.append({QStringLiteral("typed text is kept where it was typed, or sent there once"), [](World& w) -> QString {
                  for (const World::TypedWord& t : w.typed) {
                      // Finds the messages that hold the word, whatever the conversation or
                      // sender. Three faults are told apart in order: it arrived in another place
                      // or from another account, it arrived more than once, or it is nowhere and
                      // the member did not delete it.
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
                      // Kept is asked for just when nothing arrived. A word that was sent and
                      // still stands in the composer is not reported here; for edits, a later
                      // check looks at that.
                      if (found.isEmpty() && !isKept(w, t) && !deletedByMember(w, t))
                          return QStringLiteral("\"%1\", typed in %2, is neither sent nor kept").arg(t.word, t.owner.conversationId);
                  }
                  return {};
              }});
    v.append({QStringLiteral("a picked file is sent, kept, or its failure was shown where it was picked"),
              [](World& w) -> QString {
                  const WorkspaceFields* f = fieldsOf(w);
                  for (World::PickedFile& p : w.picked) {
                      // These four are worked out anew for a file at each step by going through
                      // its calls in order, while failureSeen stays in the record between steps.
                      // The calls' order matters, because a later success takes back an earlier
                      // failure.
                      bool failed = false;
                      bool mayHaveArrived = false;
                      bool failedNow = false;
                      bool sendFailedNow = false;
                      for (const auto& call : w.chat.calls) {
                          if (call->path != p.path)
                              continue;
                          // A lost answer to an upload counts as a failure, as no message carries
                          // the file yet. A lost answer to a chatMessage does not, because the
                          // message may have arrived.
                          if (call->outcome == Outcome::failed || (call->outcome == Outcome::unknown && call->endpoint != QLatin1String("chatMessage"))) {
                              failed = true;
                              // "Now" means that the call ended in this very step. A failure from
                              // step 12 makes failedNow true in step 12 and false in step 13, so
                              // what the member saw is judged at the moment it happened.
                              failedNow = failedNow || call->endedAtStep == w.step;
                              sendFailedNow = sendFailedNow
                                  || (call->endedAtStep == w.step && call->endpoint == QLatin1String("chatMessage"));
                          }
                          if (call->outcome == Outcome::unknown && call->endpoint == QLatin1String("chatMessage"))
                              mayHaveArrived = true;
                          if (call->outcome == Outcome::succeeded && call->endpoint == QLatin1String("chatMessage"))
                              failed = false;  // sent again, and through
                      }
                      // The member has seen the failure if an error stands in the composer of the
                      // same account and addressee in the step of the failure. The mark is written
                      // to the record through a reference, so it still holds when the error text
                      // is gone.
                      if (failedNow && f && f->errorMessage && f->composerDrafts.account() == p.account &&
                          ComposerDrafts::isSame(f->addressee(), p.owner))
                          p.failureSeen = true;
                      // Kept after a failure nobody saw, where its account is on screen: a snack names
                      // it (a recording's offer names none). An upload its workspace left unfinished
                      // is offered where it was picked, not named when it fails.
                      const QString name = QFileInfo(p.path).fileName();
                      // Reports a file that is kept but whose failure was shown nowhere. It
                      // applies in the step of the failure, with the file's account on screen; for
                      // a failed upload the workspace must also be the one it was picked in.
                      // Recordings, known by their .m4a ending, are left out because their snack
                      // gives no file name.
                      if (failedNow && (sendFailedNow || p.workspace == w.workspaces) && !p.failureSeen && f && f->composerDrafts.account() == p.account
                          && w.drafts().holdsFile(p.path) && !p.path.endsWith(QLatin1String(".m4a"))
                          && std::none_of(w.rig.ui.snackBars.cbegin(), w.rig.ui.snackBars.cend(),
                                          [&](const SnackBarRequest& s) { return s.message.contains(name); }))
                          return QStringLiteral("%1 failed unseen and is kept, and no snack names it").arg(name);
                      // The plain loss: the file failed, cannot have arrived, was not seen failing
                      // and is no longer held. This one is not tied to the step of the failure, so
                      // it also finds a file that was kept at first and dropped later.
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
                      // Fewer words than allowed pass, others don't. If the composer held "w3 w4"
                      // at the stop and w5 was typed afterwards, a note sent with "w3 w4 w5" is
                      // reported for w5. In edit mode the allowed list is empty, so a single word
                      // is already too much.
                      for (const QString& word : call->text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
                          if (!allowed.contains(word))
                              return QStringLiteral("a note went with \"%1\", not in its composer at the stop").arg(word);
                  }
                  return {};
              }});
    v.append({QStringLiteral("no busy state outlives its request"), [](World& w) -> QString {
                  const WorkspaceFields* f = fieldsOf(w);
                  // A busy flag may stand while a request is held, so the check speaks only when
                  // nothing waits. It then catches a flag that some path forgot to clear and that
                  // would keep its control dead.
                  if (!f || !w.chat.waiting().isEmpty())
                      return {};
                  if (f->isSendingMessage)
                      return QStringLiteral("still sending");
                  // The uploading flag is excused during a recording, because it can be set then
                  // without an upload that could end it.
                  if (f->isUploadingAttachment && !f->isRecordingVoiceNote)
                      return QStringLiteral("still uploading");
                  // A new busy flag in the fields should be added here, or one left standing will
                  // go unnoticed. The first that is set gives the message.
                  const std::pair<bool, const char*> flags[] = {
                      {f->isUpdatingPin, "still updating the pin"},
                      {f->isUpdatingArchive, "still updating the archive mark"},
                      {f->isDeletingConversation, "still deleting the conversation"},
                      {f->isReportingUser, "still reporting"},
                      {f->isUpdatingBlock, "still updating the block"},
                      {f->isPublishingStory, "still publishing a story"},
                      {f->isLoadingStories, "still loading stories"},
                      {f->isLoadingWorkspace, "still loading the workspace"},
                      {f->isLoadingConversation, "still loading the conversation"},
                      {f->isLoadingMoreConversations, "still loading more conversations"},
                      {f->isLoadingMoreContacts, "still loading more contacts"},
                      {f->isPolling, "still polling"},
                      {f->isLoadingBlockedUsers, "still loading the blocked list"},
                  };
                  for (const auto& [busy, what] : flags)
                      if (busy)
                          return QString::fromLatin1(what);
                  return {};
              }});
    v.append({QStringLiteral("a success is not shown as a failure"), [](World& w) -> QString {
                  const WorkspaceFields* f = fieldsOf(w);
                  // Looks at the call released last, so it needs one that succeeded. A call with
                  // another outcome may well leave an error behind.
                  if (!f || !w.released || w.released->outcome != Outcome::succeeded)
                      return {};
                  const QString& endpoint = w.released->endpoint;
                  // Snacks are judged for whatever kind of call was released, while the composer's
                  // error below is judged just for sending, editing, blocking and unblocking.
                  // Other calls may succeed while that text speaks of something else.
                  if (const QStringList said = failureSnacks(w, w.snacksBeforeRelease); !said.isEmpty())
                      return QStringLiteral("a snack says \"%1\" after a %2 went through").arg(said.first(), endpoint);
                  if (!f->errorMessage)
                      return {};
                  if (endpoint != QLatin1String("chatMessage") && endpoint != QLatin1String("chatMessageEdit")
                      && endpoint != QLatin1String("userBlock") && endpoint != QLatin1String("userUnblock"))
                      return {};
                  // Shown before the answer came: another request's failure since this one began
                  // (an upload beside it, the next workspace's first load), the member's to see.
                  if (f->errorMessage == w.errorBeforeRelease)
                      return {};
                  return QStringLiteral("the composer shows \"%1\" after a %2 went through").arg(*f->errorMessage, w.released->endpoint);
              }});
    v.append({QStringLiteral("the conversation list shows only rows that match the query in the box"),
              [](World& w) -> QString {
                  const WorkspaceFields* f = fieldsOf(w);
                  const QString query = f ? f->searchText.trimmed() : QString();
                  // A search that failed keeps the rows it would have replaced, and says so.
                  if (!f || f->isLoadingWorkspace || query.isEmpty() || f->errorMessage)
                      return {};
                  // As the server matches: the conversation's name, or any of its messages.
                  const DevServerStore& store = w.rig.dev().store();
                  // Names come from the server's view builder, because a conversation's name
                  // depends on who looks at it: the viewer sees the other member's name.
                  const DevViewBuilder views(store);
                  const qint64 viewer = w.state()->viewerUserId().toLongLong();
                  for (const ChatConversationSummary& row : f->conversations) {
                      // A row whose conversation is gone from the store is passed over, since its
                      // name and texts can no longer be compared. Whether it should still be
                      // listed is not asked here.
                      const DevConversation* c = w.rig.dev().store().conversation(row.conversationId().toLongLong());
                      if (!c)
                          continue;
                      // The match ignores case, as in the search itself: "lena" accepts a
                      // conversation named "Lena". A single message that holds the query is enough
                      // for a row whose name does not.
                      bool match = views.conversationName(*c, viewer).contains(query, Qt::CaseInsensitive);
                      for (const DevMessage& m : c->messages)
                          match = match || m.text.contains(query, Qt::CaseInsensitive);
                      if (!match)
                          return QStringLiteral("the box says \"%1\", the list shows %2").arg(query, row.conversationId());
                  }
                  return {};
              }});
    v.append({QStringLiteral("a search opens only a conversation its list shows"), [](World& w) -> QString {
                  const WorkspaceFields* f = fieldsOf(w);
                  // Tied to steps with "search" in their name, and held back while the list loads.
                  // In other steps the member may open what is not in the list.
                  if (!f || !w.stepName.contains(QLatin1String("search")) || f->isLoadingWorkspace)
                      return {};
                  const QString now = f->activeConversationId.value_or(QString());
                  // A selection the search did not change is no breach, even when its row has been
                  // filtered away. Just a conversation newly opened in this step must be among the
                  // rows.
                  if (now.isEmpty() || f->activeConversationId == w.selectedBeforeStep)
                      return {};
                  for (const ChatConversationSummary& row : f->conversations)
                      if (row.conversationId() == now)
                          return {};
                  return QStringLiteral("the search opened %1, which its list does not show").arg(now);
              }});
    v.append({QStringLiteral("the blocked list and the open conversation's block are what the server accepted"),
              [](World& w) -> QString {
                  const WorkspaceFields* f = fieldsOf(w);
                  // Waits for the changes and loads that write these fields. The blocked list and
                  // the open conversation are filled by different requests, so either one under
                  // way may leave them apart for a moment.
                  if (!f || f->isUpdatingBlock || f->unblockingUserId || f->isLoadingBlockedUsers || f->isLoadingConversation)
                      return {};
                  // A reload of the list that failed keeps the rows it had, and says so.
                  const bool listFailed = f->blockedUsersErrorMessage.has_value();
                  for (const ScheduledCall* call : w.chat.waiting())
                      if (isBlockEndpoint(call->endpoint))
                          return {};
                  const DevServerStore& store = w.rig.dev().store();
                  const qint64 viewer = w.state()->viewerUserId().toLongLong();
                  // Checked one way: whoever is listed must be blocked at the server. Someone
                  // blocked there but missing from the list is not reported, as the list is loaded
                  // when the settings ask for it.
                  for (const ChatBlockedUser& u : f->blockedUsers)
                      if (!listFailed && !store.hasBlocked(viewer, u.userId().toLongLong()))
                          return QStringLiteral("the blocked list shows %1, not blocked at the server").arg(u.userId());
                  const std::optional<ChatConversationDetails>& open = f->activeConversation;
                  if (!open || open->multipleRecipients() || open->userId().trimmed().isEmpty())
                      return {};
                  const qint64 other = open->userId().toLongLong();
                  const bool byMe = store.hasBlocked(viewer, other);
                  const bool me = store.hasBlocked(other, viewer);
                  if (open->blockedByMe() != byMe || open->isBlocked() != (byMe || me))
                      return QStringLiteral("conversation %1 shows blocked %2 (by me %3), the server %4 (by me %5)")
                          .arg(open->conversationId())
                          .arg(open->isBlocked())
                          .arg(open->blockedByMe())
                          .arg(byMe || me)
                          .arg(byMe);
                  return {};
              }});
    v.append({QStringLiteral("at most one call screen, and it belongs to the signed-in account"), [](World& w) -> QString {
                  const QList<ScheduleCallScreens::Screen*> open = w.callScreens.openScreens();
                  // Counted before the workspace is looked at, so two screens are reported even
                  // while none is shown. The account can be compared just with a shown workspace
                  // and a screen that is open.
                  if (open.size() > 1)
                      return QStringLiteral("%1 call screens are open").arg(open.size());
                  if (open.isEmpty() || !fieldsOf(w))
                      return {};
                  const ScheduleCallScreens::Screen& screen = *open.first();
                  if (screen.account == w.state()->viewerUserId())
                      return {};
                  // Another account's call may stay only while it is being ended, or says it was not.
                  const ChatCallController& call = *screen.controller;
                  // Lets a screen stay that is still hanging up or shows an error. Without this,
                  // each switch during a call would be reported for as long as the hang-up is on
                  // its way.
                  if (call.isHangingUp() || call.errorMessage())
                      return {};
                  return QStringLiteral("call %1 of account %2 is on screen for account %3")
                      .arg(call.seed().callId(), screen.account, w.state()->viewerUserId());
              }});
    v.append({QStringLiteral("a call hung up before a sign-out does not ring again while its hang-up is on its way"),
              [](World& w) -> QString {
                  for (const ScheduleCallScreens::Screen* screen : w.callScreens.openScreens()) {
                      const QString callId = screen->controller->seed().callId();
                      // The same call on a different controller means that it was put on screen a
                      // second time. The hang-up's own screen has the same controller and is not
                      // meant. On its way means the followed task has not ended or the shelf still
                      // holds the call; records without a flag, from a switch, rest on the shelf
                      // alone.
                      for (const World::CallHungUp& h : w.hungUp)
                          if (h.callId == callId && h.controller != screen->controller.get() &&
                              ((h.ended && !*h.ended) || w.shelf.outlivedHangUps()->holds(callId)))
                              return QStringLiteral("call %1 rings again while its hang-up by %2 is on its way")
                                  .arg(callId, h.how);
                  }
                  return {};
              }});
    v.append({QStringLiteral("a call the member ended is ended at the server, or the member is told it is not"),
              [](World& w) -> QString {
                  // With a call request held, the server cannot know yet what the member did, so
                  // nothing is judged until those are through.
                  for (const ScheduledCall* call : w.chat.waiting())
                      if (call->endpoint.startsWith(QLatin1String("chatCall")))
                          return {};
                  const QString notEnded = AppTranslations::text(QStringLiteral("call_not_ended"));
                  // Calls whose screen had gone: a later workspace of their account says it could not end them.
                  const QString earlierNotEnded = AppTranslations::text(QStringLiteral("earlier_call_not_ended"));
                  // The count is used up as a budget. Such a snack names no call, so one snack can
                  // excuse one call; two open calls with a single snack leave the second to be
                  // reported.
                  qsizetype told = std::count_if(w.rig.ui.snackBars.cbegin(), w.rig.ui.snackBars.cend(),
                                                 [&](const SnackBarRequest& s) { return s.message == earlierNotEnded; });
                  // The same call may have been hung up twice, say by End and then by the
                  // sign-out. With one snack the first record takes told from 1 to 0 and puts the
                  // id in here, and the second record passes without needing a snack of its own.
                  QSet<QString> seen;
                  for (const World::CallHungUp& h : w.hungUp) {
                      // The tries of this hang-up are still going on. A record without a flag is
                      // judged right away.
                      if (h.ended && !*h.ended)
                          continue;
                      const DevCall* at = w.rig.dev().store().call(h.callId.toLongLong());
                      if (!at || !at->isOpen())
                          continue;
                      // The controller may be gone with its screen, so the pointer is tested
                      // before use. A live one excuses the call while it is hanging up or when it
                      // shows exactly the text that the call was not ended; some other error is
                      // not enough.
                      const ChatCallController* call = h.controller.data();
                      if (call && !call->isDisposed() && (call->isHangingUp() || call->errorMessage() == notEnded))
                          continue;
                      // Handed on to its account's next workspace, which has not ended it yet.
                      if (w.shelf.outlivedHangUps()->holds(h.callId))
                          continue;
                      if (seen.contains(h.callId))
                          continue;
                      if (told > 0) {
                          --told;
                          seen.insert(h.callId);
                          continue;
                      }
                      return QStringLiteral("call %1, ended by %2, is %3 at the server and %4")
                          .arg(h.callId, h.how, at->status,
                               call && !call->isDisposed() ? QStringLiteral("its screen says nothing of it")
                                                            : QStringLiteral("its screen has closed"));
                  }
                  return {};
              }});
    v.append({QStringLiteral("a ticket reaches the server once from one action, and a created one is there"),
              [](World& w) -> QString {
                  if (w.tickets.isEmpty())
                      return {};
                  const Json all = serverTickets(w);
                  for (const World::TicketMade& t : w.tickets) {
                      int found = 0;
                      // The word stands in the subject and in the text, but the subject alone is
                      // read, so a ticket counts once. Tickets of other accounts are searched as
                      // well, or one filed under the wrong owner would just look missing.
                      for (const Json& ticket : all)
                          if (holdsWord(QString::fromStdString(ticket["subject"].get<std::string>()), t.word)) {
                              ++found;
                              // The owner is compared with the account signed in when the ticket
                              // was written. A creation that finishes after a switch must still
                              // belong to the earlier one.
                              if (QString::number(ticket["owner_id"].get<qint64>()) != t.account)
                                  return QStringLiteral("ticket \"%1\" of %2 reached the server as another's").arg(t.word, t.account);
                          }
                      if (found > 1)
                          return QStringLiteral("ticket \"%1\" reached the server %2 times").arg(t.word).arg(found);
                      // Said created, its dialog closed: it must be there. Not created, the dialog keeps it.
                      if (t.outcome->has_value() && !t.outcome->value() && found == 0)
                          return QStringLiteral("ticket \"%1\" was said created and is not on the server").arg(t.word);
                  }
                  return {};
              }});
    v.append({QStringLiteral("a reply reaches only its ticket, once, or is kept unsent"), [](World& w) -> QString {
                  if (w.replies.isEmpty())
                      return {};
                  const Json all = serverTickets(w);
                  for (const World::ReplyTyped& r : w.replies) {
                      int found = 0;
                      // Goes through the replies of all tickets, not just the one written to,
                      // because a reply sent after another ticket was opened could land there.
                      for (const Json& ticket : all)
                          for (const Json& reply : ticket["replies"])
                              if (holdsWord(QString::fromStdString(reply["text"].get<std::string>()), r.word)) {
                                  ++found;
                                  if (ticket["id"].get<qint64>() != r.ticketId
                                      || QString::number(reply["author_id"].get<qint64>()) != r.account)
                                      return QStringLiteral("reply \"%1\", written to %2 by %3, reached %4 from %5")
                                          .arg(r.word)
                                          .arg(r.ticketId)
                                          .arg(r.account)
                                          .arg(ticket["id"].get<qint64>())
                                          .arg(reply["author_id"].get<qint64>());
                              }
                      if (found > 1)
                          return QStringLiteral("reply \"%1\" reached the server %2 times").arg(r.word).arg(found);
                      // Not found on the server, the word must be in the unsent text of its own
                      // account and ticket. Asking for both catches a draft that moved to another
                      // ticket or was dropped at a switch.
                      if (found == 0 && !holdsWord(w.support.unsentReply(r.account, r.ticketId), r.word))
                          return QStringLiteral("reply \"%1\" to %2 is neither sent nor kept").arg(r.word).arg(r.ticketId);
                  }
                  return {};
              }});
    v.append({QStringLiteral("the ticket list shows only tickets that match its search and status filter"),
              [](World& w) -> QString {
                  const SupportCenterState& s = w.support;
                  const QString query = s.searchText().trimmed();
                  const std::optional<QString>& status = s.statusFilter();
                  // Stands aside while the list loads or shows an error, since the rows then still
                  // belong to an earlier query. With neither a query nor a filter there is nothing
                  // to match.
                  if (!s.isStarted() || s.isLoading() || s.ticketsError() || (query.isEmpty() && !status))
                      return {};
                  const Json all = serverTickets(w);
                  for (const SupportTicket& row : s.tickets())
                      for (const Json& ticket : all) {
                          if (ticket["id"].get<qint64>() != row.id())
                              continue;
                          const QString subject = QString::fromStdString(ticket["subject"].get<std::string>());
                          const QString text = QString::fromStdString(ticket["text"].get<std::string>());
                          const QString now = QString::fromStdString(ticket["status"].get<std::string>());
                          // Subject or text may hold the query, in either case. A row whose id the
                          // server does not have meets no ticket in this loop and so is not
                          // judged.
                          if (!query.isEmpty() && !subject.contains(query, Qt::CaseInsensitive)
                              && !text.contains(query, Qt::CaseInsensitive))
                              return QStringLiteral("the box says \"%1\", the list shows ticket %2").arg(query).arg(row.id());
                          // A ticket whose status the member changed during the run is excused for
                          // good, since the list may keep its row until it is loaded again.
                          if (status && now != *status && !w.statusChanged.contains(row.id()))
                              return QStringLiteral("the filter is %1, the list shows ticket %2, %3").arg(*status).arg(row.id()).arg(now);
                      }
                  return {};
              }});
    v.append({QStringLiteral("an edit the server made is not shown as failed after a poll"), [](World& w) -> QString {
                  const WorkspaceFields* f = fieldsOf(w);
                  // After a poll the member should know how an edit ended. Needed are an edit
                  // still open, no send under way and an error on screen; otherwise there is no
                  // failure shown that could be wrong.
                  if (!f || w.stepName != QLatin1String("poll") || !f->editingMessage || f->isSendingMessage || !f->errorMessage)
                      return {};
                  const DevMessage* m = w.rig.dev().store().message(f->editingMessage->id().toLongLong());
                  // The stored text equals what the composer holds, so the edit did go through,
                  // perhaps with its answer lost. For "hello e5" on both sides the error on screen
                  // is wrong; with "hello" at the server it is right.
                  if (m && m->text.trimmed() == f->composerText.trimmed())
                      return QStringLiteral("message %1 shows its edit failed: \"%2\"").arg(f->editingMessage->id(), *f->errorMessage);
                  return {};
              }});
    v.append({QStringLiteral("an edit the server made leaves edit mode and its words never come back to the composer"),
              [](World& w) -> QString {
                  const WorkspaceFields* f = fieldsOf(w);
                  if (!f || f->isSendingMessage)
                      return {};
                  // While an edit's answer is held the server may have made it already, and the
                  // composer cannot know that yet.
                  for (const ScheduledCall* call : w.chat.waiting())
                      if (call->endpoint == QLatin1String("chatMessageEdit"))
                          return {};
                  const QString held = f->composerText.trimmed();
                  if (held.isEmpty())
                      return {};
                  for (const World::EditMade& e : w.edits) {
                      if (e.account != f->composerDrafts.account())
                          continue;
                      const DevMessage* m = w.rig.dev().store().message(e.messageId.toLongLong());
                      // Just edits that reached the server matter: their fresh word must stand in
                      // the stored message. After a refused edit the composer may rightly keep the
                      // words.
                      if (!m || !holdsWord(m->text, e.word))
                          continue;
                      const QString stored = m->text.trimmed();
                      // Still in edit mode for this message with the text already stored: sending
                      // would change nothing. A member who has typed more since has a different
                      // text, and that is allowed.
                      if (f->editingMessage && f->editingMessage->id() == e.messageId && held == stored)
                          return QStringLiteral("message %1 is edited at the server and still under edit: \"%2\"").arg(e.messageId, held);
                      // Outside edit mode neither version may come back as a draft. For an edit
                      // from "hello" to "hello e5" both texts are reported, as sending either
                      // would repeat an existing message. The whole trimmed text must match, so a
                      // new draft that merely contains these words passes.
                      if (!f->editingMessage && (held == stored || held == e.before))
                          return QStringLiteral("message %1 is edited at the server and the composer holds its words as a draft: \"%2\"")
                              .arg(e.messageId, held);
                  }
                  // A text the conversation shows as sent is not offered to be sent again.
                  const QString open = f->activeConversationId.value_or(QString()).trimmed();
                  // Excused if the outbox holds a job of unknown outcome with the same words in
                  // this conversation. There the text is rightly kept although a message with it
                  // is already shown, because its answer was lost.
                  if (f->editingMessage || !f->activeConversation || open.isEmpty()
                      || f->composerDrafts.outbox()->firstIn(f->composerDrafts.account(), ComposerDrafts::Owner{open, QString()},
                                                             Outbox::Stand::outcomeUnknown, std::nullopt, held))
                      return {};
                  const QString viewer = w.state()->viewerUserId();
                  // The inner loop just asks whether this account has made an edit during the run.
                  // Without one, a draft equal to a sent message is not held against the edit
                  // handling.
                  for (const ChatMessage& m : f->activeConversation->messages())
                      if (m.userId() == viewer && m.messageType() == QLatin1String("text") && m.message().trimmed() == held)
                          for (const World::EditMade& e : w.edits)
                              if (e.account == f->composerDrafts.account())
                                  return QStringLiteral("after an edit, the composer holds the sent text of message %1 as a draft: \"%2\"")
                                      .arg(m.id(), held);
                  return {};
              }});

    v.append({QStringLiteral("every file goes once, to the conversation and account it was picked in"),
              [](World& w) -> QString {
                  const DevServerStore& store = w.rig.dev().store();
                  for (const World::PickedFile& p : w.picked) {
                      // The names under which the server stored this file's uploads. There may be
                      // several if the upload was tried again, and a message with one of them
                      // carries the file. Without a name nothing was stored, so no message can
                      // hold it.
                      const QStringList sources = w.chat.sourcesOf(p.path);
                      if (sources.isEmpty())
                          continue;
                      int found = 0;
                      for (const auto& [id, c] : store.conversations())
                          for (const DevMessage& m : c.messages) {
                              // The file entry is a JSON object, so it is turned into text and
                              // searched for the stored name, which spares knowing its layout. The
                              // other kinds are plain fields and compared exactly.
                              const QString file = m.file.is_object() ? QString::fromStdString(m.file.dump()) : QString();
                              bool holds = false;
                              // Joined with "or" over the stored names and the fields, so a
                              // message counts once even when the name appears in two of its
                              // fields.
                              for (const QString& source : sources)
                                  holds = holds || m.image == source || m.video == source || m.voiceNote == source
                                      || (!file.isEmpty() && file.contains(source));
                              if (!holds)
                                  continue;
                              ++found;
                              // Without a conversation id at the time of picking, the conversation
                              // was created by the send and its number could not be known, so that
                              // half is skipped. The sender is compared in either case.
                              if ((!p.owner.conversationId.isEmpty() && QString::number(id) != p.owner.conversationId)
                                  || QString::number(m.userId) != p.account)
                                  return QStringLiteral("%1, picked in %2 by %3, reached %4 from %5")
                                      .arg(QFileInfo(p.path).fileName(), p.owner.conversationId, p.account)
                                      .arg(id)
                                      .arg(m.userId);
                          }
                      if (found > 1)
                          return QStringLiteral("%1 reached the server %2 times").arg(QFileInfo(p.path).fileName()).arg(found);
                  }
                  return {};
              }});
    v.append({QStringLiteral("the list's pin and archive marks are the server's"), [](World& w) -> QString {
                  const WorkspaceFields* f = fieldsOf(w);
                  if (!f || f->isUpdatingPin || f->isUpdatingArchive || f->isLoadingWorkspace || f->isDeletingConversation)
                      return {};
                  // Waits for calls on conversations and for held answers. A held answer may bring
                  // rows from before a change, or the server may already have made a change that
                  // the list does not show.
                  if (isWaiting(w, [](const ScheduledCall& c) {
                          return c.endpoint.startsWith(QLatin1String("chatConversation")) || c.answerHeld;
                      }))
                      return {};
                  const qint64 viewer = w.state()->viewerUserId().toLongLong();
                  for (const ChatConversationSummary& row : f->conversations) {
                      const DevConversation* c = w.rig.dev().store().conversation(row.conversationId().toLongLong());
                      // A conversation deleted at the server, or one the viewer has left, has no
                      // marks to compare.
                      if (!c || !c->hasMember(viewer))
                          continue;
                      const bool pinned = c->pinnedBy.count(viewer) > 0;
                      const bool archived = c->archivedBy.count(viewer) > 0;
                      if (row.isPinned() == pinned && row.isArchived() == archived)
                          continue;
                      // A change whose answer was lost may have been made without the list
                      // knowing. The row is excused for that unless strict mode is on; then the
                      // list has to find out.
                      if (awaitingOutbox() && (lostFor(w, QStringLiteral("chatConversationPin"), row.conversationId())
                                               || lostFor(w, QStringLiteral("chatConversationArchive"), row.conversationId())))
                          continue;
                      return QStringLiteral("row %1 shows pinned %2 archived %3, the server %4 %5")
                          .arg(row.conversationId())
                          .arg(row.isPinned())
                          .arg(row.isArchived())
                          .arg(pinned)
                          .arg(archived);
                  }
                  return {};
              }});
    v.append({QStringLiteral("my reaction shown is the server's"), [](World& w) -> QString {
                  const WorkspaceFields* f = fieldsOf(w);
                  if (!f || !f->activeConversation || f->isLoadingConversation)
                      return {};
                  if (isWaiting(w, [](const ScheduledCall& c) { return c.endpoint == QLatin1String("chatReactionReact") || c.answerHeld; }))
                      return {};
                  const qint64 viewer = w.state()->viewerUserId().toLongLong();
                  for (const ChatMessage& m : f->activeConversation->messages()) {
                      const DevMessage* at = w.rig.dev().store().message(m.id().toLongLong());
                      if (!at)
                          continue;
                      const auto mine = at->reactions.find(viewer);
                      // No entry of mine on the server becomes an empty text, and so does a
                      // missing reaction on screen below, so "none" equals "none". If the server
                      // has "like" and the screen has nothing, the two differ and are reported.
                      const QString server = mine == at->reactions.end() ? QString() : mine->second;
                      if (m.iReaction().value_or(QString()) == server)
                          continue;
                      if (awaitingOutbox() && lostFor(w, QStringLiteral("chatReactionReact"), m.id()))
                          continue;
                      return QStringLiteral("message %1 shows my reaction \"%2\", the server \"%3\"")
                          .arg(m.id(), m.iReaction().value_or(QString()), server);
                  }
                  return {};
              }});
    v.append({QStringLiteral("a message deleted at the server is gone from its conversation after a poll"),
              [](World& w) -> QString {
                  const WorkspaceFields* f = fieldsOf(w);
                  if (!f || !f->activeConversation || f->isLoadingConversation || w.stepName != QLatin1String("poll"))
                      return {};
                  if (isWaiting(w, [](const ScheduledCall& c) { return c.endpoint == QLatin1String("chatMessageDelete") || c.answerHeld; }))
                      return {};
                  for (const ChatMessage& m : f->activeConversation->messages()) {
                      const bool byMember = std::any_of(w.deleted.cbegin(), w.deleted.cend(),
                                                        [&m](const World::Deleted& d) { return d.messageId == m.id(); });
                      // Judges just messages known to have been deleted, by the member or by the
                      // other side, and now gone from the store. A refused deletion leaves the
                      // message in the store and passes; a shown message with an unknown id that
                      // nobody deleted is no case for this check.
                      if ((!byMember && !w.deletedByOther.contains(m.id())) || w.rig.dev().store().message(m.id().toLongLong()))
                          continue;
                      return QStringLiteral("message %1 is deleted at the server and still shown").arg(m.id());
                  }
                  return {};
              }});
    v.append({QStringLiteral("a message the member deleted is shown as deleted, not as failed"), [](World& w) -> QString {
                  const WorkspaceFields* f = fieldsOf(w);
                  if (!f || !f->errorMessage || !w.released || w.released->endpoint != QLatin1String("chatMessageDelete"))
                      return {};
                  // The message is still at the server, so the deletion did fail and the error is
                  // right. The released call's text is the message's id.
                  if (w.rig.dev().store().message(w.released->text.toLongLong()))
                      return {};
                  if (awaitingOutbox() && w.released->outcome == Outcome::unknown)
                      return {};
                  return QStringLiteral("message %1 is deleted at the server and the composer says \"%2\"")
                      .arg(w.released->text, *f->errorMessage);
              }});
    v.append({QStringLiteral("a story reaches the server once per publish, and one said failed is not there"),
              [](World& w) -> QString {
                  if (w.stories.isEmpty() || !fieldsOf(w))
                      return {};
                  if (isWaiting(w, [](const ScheduledCall& c) { return c.endpoint == QLatin1String("storiesPublish"); }))
                      return {};
                  // This check makes a request of its own, as the stories are asked for the way
                  // the app does it. It therefore runs after the guard that no publish is under
                  // way, and a failed load gives nothing to judge.
                  const auto page = awaitTask(w.rig.stories.fetchStories(w.state()->token()), 20000);
                  if (!page.value)
                      return {};
                  // Counts words over all captions. "story s4" adds one to "story" and one to
                  // "s4", and the fresh word is the one looked up. After a repeated publish that
                  // worked twice, s4 stands at 2.
                  QHash<QString, int> count;
                  for (const StoryGroup& g : page.value->groups())
                      for (const StoryItem& item : g.items())
                          for (const QString& word : item.text().split(QLatin1Char(' '), Qt::SkipEmptyParts))
                              ++count[word];
                  for (const World::StoryMade& s : w.stories) {
                      // The page was loaded for the account signed in now, so stories of another
                      // account are left for a step in which that one is signed in.
                      if (s.account != w.state()->viewerUserId())
                          continue;
                      if (count.value(s.word) > 1)
                          return QStringLiteral("story %1 is on the server %2 times").arg(s.word).arg(count.value(s.word));
                      // An unset result means that the publish is still running, an empty one that
                      // it worked. Just a text is a failure the member was told of, and such a
                      // story may not be on the server, except after a lost answer outside strict
                      // mode.
                      const bool saidFailed = s.failure->has_value() && !s.failure->value().isEmpty();
                      const bool lost = std::any_of(w.chat.calls.cbegin(), w.chat.calls.cend(), [&s](const auto& c) {
                          return c->endpoint == QLatin1String("storiesPublish") && c->text.contains(s.word)
                              && c->outcome == Outcome::unknown;
                      });
                      if (saidFailed && count.value(s.word) == 1 && !(awaitingOutbox() && lost))
                          return QStringLiteral("story %1 is on the server and its publish was shown failed: %2")
                              .arg(s.word, s.failure->value());
                  }
                  return {};
              }});
    v.append({QStringLiteral("a story reply reaches the server once"), [](World& w) -> QString {
                  for (const World::StoryReply& r : w.storyReplies) {
                      // Being found nowhere is no breach here, as a refused reply may end that
                      // way. What counts is that it did not arrive twice or from another account.
                      const QList<World::Found> found = w.onServer(r.word);
                      if (found.size() > 1)
                          return QStringLiteral("story reply \"%1\" reached the server %2 times").arg(r.word).arg(found.size());
                      for (const World::Found& at : found)
                          if (QString::number(at.userId) != r.account)
                              return QStringLiteral("story reply \"%1\" of %2 reached the server from %3").arg(r.word, r.account).arg(at.userId);
                  }
                  return {};
              }});

    v.append({QStringLiteral("a call screen whose hang-up could not reach the server can be left"), [](World& w) -> QString {
                  if (isWaiting(w, [](const ScheduledCall& c) { return c.endpoint.startsWith(QLatin1String("chatCall")); }))
                      return {};
                  const QString notEnded = AppTranslations::text(QStringLiteral("call_not_ended"));
                  for (const ScheduleCallScreens::Screen* screen : w.callScreens.openScreens()) {
                      const ChatCallController& call = *screen->controller;
                      // Once the hang-up has given up and says so, the member must be able to
                      // leave. With no call request under way nothing else would come to free the
                      // screen.
                      if (!call.isHangingUp() && call.errorMessage() == notEnded && !call.mayCloseScreen())
                          return QStringLiteral("call %1 says it could not be ended, and its screen cannot close")
                              .arg(call.seed().callId());
                  }
                  return {};
              }});
    v.append({QStringLiteral("a ticket the member creates is sent, unless its account is gone"), [](World& w) -> QString {
                  qsizetype asked = 0;
                  for (const auto& call : w.chat.calls)
                      asked += call->endpoint == QLatin1String("supportTicketCreate");
                  qsizetype ended = 0;
                  // Totals are compared, not single tickets. A creation still running does not
                  // count as ended, so more may be asked than ended. Two requests against three
                  // ended creations mean that one dialog got its result without anything being
                  // sent.
                  for (const World::TicketMade& t : w.tickets)
                      ended += t.outcome->has_value();
                  if (asked < ended)
                      return QStringLiteral("%1 tickets ended, %2 were sent").arg(ended).arg(asked);
                  return {};
              }});
    v.append({QStringLiteral("a workspace that failed to load offers to load again"), [](World& w) -> QString {
                  const WorkspaceFields* f = fieldsOf(w);
                  // The same text as workspace error and as calls error is taken as the sign of a
                  // failed load. With a conversation open, or with two different texts, the error
                  // belongs to something else and no offer is demanded.
                  if (!f || f->isLoadingWorkspace || !f->errorMessage || f->callsErrorMessage != f->errorMessage
                      || f->activeConversation)
                      return {};
                  for (const SnackBarRequest& s : w.rig.ui.snackBars)
                      if (s.messageKey == QLatin1String("unable_to_load_workspace") && s.action)
                          return {};
                  return QStringLiteral("the pane says \"%1\" and offers nothing").arg(*f->errorMessage);
              }});
    v.append({QStringLiteral("the open conversation's messages are the server's after a poll"), [](World& w) -> QString {
                  const WorkspaceFields* f = fieldsOf(w);
                  if (!f || !f->activeConversation || f->isLoadingConversation || w.stepName != QLatin1String("poll"))
                      return {};
                  // Stricter than the other guards: any call under way is reason to wait, because
                  // many of them can bring an older or newer copy of a message.
                  if (isWaiting(w, [](const ScheduledCall&) { return true; }))
                      return {};
                  for (const ChatMessage& m : f->activeConversation->messages()) {
                      const DevMessage* at = w.rig.dev().store().message(m.id().toLongLong());
                      // A message missing from the store belongs to the check on deletions, and
                      // one that is not plain text may be shown with other words than are stored.
                      if (!at || m.messageType() != QLatin1String("text"))
                          continue;
                      if (m.message().trimmed() != at->text.trimmed())
                          return QStringLiteral("message %1 shows \"%2\", the server has \"%3\"")
                              .arg(m.id(), m.message().trimmed(), at->text.trimmed());
                  }
                  return {};
              }});

    v.append({QStringLiteral("a message the other side edited never goes back to an older copy"), [](World& w) -> QString {
                  const WorkspaceFields* f = fieldsOf(w);
                  if (!f || !f->activeConversation || w.versions.isEmpty())
                      return {};
                  for (const ChatMessage& m : f->activeConversation->messages()) {
                      const auto history = w.versions.constFind(m.id());
                      if (history == w.versions.cend())
                          continue;
                      // The place in the history tells how old the shown text is. A text that is
                      // not in it gives -1 and is passed over, as its age cannot be told.
                      const int shown = int(history->indexOf(m.message().trimmed()));
                      if (shown < 0)
                          continue;
                      // Remembers between steps how far a message had got. With the history "hi",
                      // "hi x3", "hi x3 x8" and x8 shown once, this is 2; if "hi x3" then appears,
                      // 1 is less than 2 and the step back is reported. The index stays valid
                      // because the history only grows at its end.
                      const int newest = w.newestShown.value(m.id(), -1);
                      if (shown < newest)
                          return QStringLiteral("message %1 showed \"%2\" and now shows the older \"%3\"")
                              .arg(m.id(), history->at(newest), history->at(shown));
                      w.newestShown[m.id()] = shown;
                  }
                  return {};
              }});
    return v;
}

}  // namespace

const QList<WorkspaceSchedule::Action>& WorkspaceSchedule::standardActions()
{
    // Built at the first call and kept for the whole run, so the reference stays valid. The bodies
    // capture nothing: whatever an action remembers is in the World it is given, which lets one
    // list serve several schedules in turn.
    static const QList<Action> actions = makeActions();
    return actions;
}

const QList<WorkspaceSchedule::Invariant>& WorkspaceSchedule::standardInvariants()
{
    // As with the actions, the list is shared. A check that has to remember something between
    // steps, such as failureSeen or newestShown, must write it into the World, or one schedule
    // would be judged by what happened in another.
    static const QList<Invariant> invariants = makeInvariants();
    return invariants;
}
