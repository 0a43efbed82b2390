/*
 * Loads the story strip, opens the viewer and composer dialogs, and sends views, reactions,
 * replies and new stories. The dialogs' callbacks hold the state weakly and lead through free
 * coroutines back into these steps, so what a step throws reaches the dialog awaiting it. Answers
 * enter the shared fields only when a guard made before the request agrees, and strip loads share
 * one series so that an outdated answer is dropped. Publishing also keeps an outbox job, through
 * which a lost answer is checked against the strip. No dialog opens until setDialogMakers has
 * supplied its maker.
 */
#include "features/messenger/presentation/shell/state/workspace_story_steps.h"

#include "core/auth/auth_exception.h"
#include "core/chat/chat_api_client.h"
#include "core/network/transport_exception.h"
#include "core/stories/story_api_client.h"
#include "features/messenger/presentation/shell/state/outbox.h"
#include "features/messenger/presentation/shell/state/ui_host.h"
#include "features/messenger/presentation/shell/state/workspace_loading_steps.h"
#include "features/messenger/presentation/shell/state/workspace_state.h"
#include "translations/app_translations.h"

#include <QDebug>
#include <QPointer>
#include <QSet>

namespace {

// Both ids must be positive; an item with a zero or negative id is not marked, reacted to or
// replied to.
bool hasIds(const StoryItem& item) { return item.storyId() > 0 && item.storyMediaId() > 0; }

// A count the server sent as a number or a text; the fallback when it is missing or unreadable.
qint64 countFrom(const Json& data, const char* key, qint64 fallback)
{
    // The const subscript below cannot add a missing key, so the key's presence is settled first.
    if (!data.is_object() || !data.contains(key))
        return fallback;
    const Json& value = data[key];
    QString text;
    if (value.is_number_integer())
        return value.get<qint64>();
    // A fractional number is rounded to whole digits and parsed like a text: 12.0 becomes "12" and
    // then 12. A null, a boolean or an array leaves the text empty, which fails to parse and gives
    // the fallback.
    if (value.is_number())
        text = QString::number(value.get<double>(), 'f', 0);
    else if (value.is_string())
        text = QString::fromStdString(value.get<std::string>());
    bool ok = false;
    const qint64 parsed = text.trimmed().toLongLong(&ok);
    return ok ? parsed : fallback;
}

// Every group holding the item (by story-media id) with `change` applied to those items.
QList<StoryGroup> mapItem(const QList<StoryGroup>& groups, qint64 storyMediaId,
                          const std::function<StoryItem(const StoryItem&)>& change, bool sumViews)
{
    // The list keeps its length and order; groups without the item are passed on unchanged.
    QList<StoryGroup> out;
    out.reserve(groups.size());
    for (const StoryGroup& group : groups) {
        bool touched = false;
        QList<StoryItem> items = group.items();
        qint64 views = 0;
        for (StoryItem& item : items) {
            if (item.storyMediaId() == storyMediaId) {
                item = change(item);
                touched = true;
            }
            // Added after the change, so the sum holds the item's new count: with views 3 and 5,
            // where the 5 becomes 6, the group gets 9.
            views += item.viewsCount();
        }
        if (!touched)
            out.append(group);
        else
            out.append(sumViews ? group.copyWith(items, views) : group.copyWith(items));
    }
    return out;
}

// Free coroutines for the dialogs' callbacks: they hold the state weakly and by value, so a
// dialog outliving the workspace reaches nothing that is gone.
QCoro::Task<void> reactThrough(QPointer<WorkspaceState> state, StoryItem item, ChatReactionType reaction)
{
    // The check comes before the first use of the pointer. The exception is held by the returned
    // task and surfaces where the dialog awaits it, so a reaction without a workspace shows up as
    // a failure and not as a success.
    if (!state)
        throw AuthException(AppTranslations::text(QString::fromLatin1(WorkspaceStorySteps::notSignedInKey)));
    co_await state->stories().reactToStory(std::move(item), std::move(reaction));
}

QCoro::Task<void> replyThrough(QPointer<WorkspaceState> state, StoryItem item, QString text)
{
    if (!state)
        throw AuthException(AppTranslations::text(QString::fromLatin1(WorkspaceStorySteps::notSignedInKey)));
    co_await state->stories().replyToStory(std::move(item), std::move(text));
}

QCoro::Task<StoryViewersPage> viewersThrough(QPointer<WorkspaceState> state, StoryItem item)
{
    if (!state)
        throw AuthException(AppTranslations::text(QString::fromLatin1(WorkspaceStorySteps::notSignedInKey)));
    co_return co_await state->stories().loadStoryViewers(std::move(item));
}

QCoro::Task<StoryReactionsPage> reactionsThrough(QPointer<WorkspaceState> state, StoryItem item)
{
    if (!state)
        throw AuthException(AppTranslations::text(QString::fromLatin1(WorkspaceStorySteps::notSignedInKey)));
    co_return co_await state->stories().loadStoryReactions(std::move(item));
}

QCoro::Task<void> publishThrough(QPointer<WorkspaceState> state, QString caption, StoryComposerMediaSelection selection)
{
    if (!state)
        throw AuthException(AppTranslations::text(QString::fromLatin1(WorkspaceStorySteps::notSignedInKey)));
    co_await state->stories().publishStoryFromComposer(std::move(caption), std::move(selection));
}

}  // namespace

WorkspaceStorySteps::WorkspaceStorySteps(WorkspaceState& state)
    : WorkspaceStepGroup(state)
{
}

void WorkspaceStorySteps::setDialogMakers(ViewerMaker viewer, ComposerMaker composer)
{
    // Either maker may be empty; the matching show step then returns without opening anything.
    makeViewer_ = std::move(viewer);
    makeComposer_ = std::move(composer);
}

QCoro::Task<void> WorkspaceStorySteps::loadStories(bool silent)
{
    WorkspaceState& ws = state();
    const WorkspaceStepGuard guard = ws.beginStep();
    if (guard.token().isEmpty()) {
        // Only a load somebody asked for reports the missing session; a silent one leaves the
        // strip and its error as they are.
        if (!silent) {
            ws.update([](WorkspaceFields& f) {
                f.isLoadingStories = false;
                f.storiesErrorMessage = AppTranslations::text(QString::fromLatin1(notSignedInKey));
            });
        }
        co_return;
    }
    // The strip shows the answer of the latest load (a publish's own reload among them): one
    // started earlier and answered later writes nothing. The latest also ends the spinner of
    // those it outdated.
    const WorkspaceStepGuard fresh = guard.forRequest(storyLoads_, storyLoads_.replacing());
    if (!silent) {
        ws.update([](WorkspaceFields& f) {
            f.isLoadingStories = true;
            f.storiesErrorMessage.reset();
        });
    }
    try {
        StoriesPage page = co_await ws.services().storyClient->fetchStories(guard.token());
        // After the wait `ws` may refer to a state that is gone, so the guard is asked before the
        // reference is used again.
        if (!fresh.isCurrent())
            co_return;
        ws.update([&page](WorkspaceFields& f) {
            f.storyGroups = page.groups();
            f.hasMyStory = page.hasMyStory();
            // Cleared by silent loads too: a silent load may have outdated a visible one, which
            // then returns early and leaves its spinner to this one.
            f.isLoadingStories = false;
            f.storiesErrorMessage.reset();
        });
    } catch (...) {
        if (!fresh.isCurrent())
            co_return;
        const QString text = failureText(std::current_exception());
        // The groups of the last successful load stay in place; only the error is added, also when
        // the load was silent.
        ws.update([&text](WorkspaceFields& f) {
            f.isLoadingStories = false;
            f.storiesErrorMessage = text;
        });
    }
}

std::optional<StoryGroup> WorkspaceStorySteps::entryGroup(const QList<StoryGroup>& groups, const QString& viewerUserId)
{
    if (groups.isEmpty())
        return std::nullopt;
    // The first group with something unseen wins, in the order of the list: with A seen, B unseen
    // and C unseen it is B. When all are seen the first group opens again, so there is no result
    // only for an empty list.
    for (const StoryGroup& group : groups) {
        if (group.hasUnseenItems(viewerUserId))
            return group;
    }
    return groups.first();
}

void WorkspaceStorySteps::openStoriesEntryPoint()
{
    WorkspaceState& ws = state();
    // With a group to show, the viewer opens even if the last load failed. An empty strip leads to
    // the composer, unless an error explains the emptiness, in which case the load is tried again.
    // The steps are started without being awaited; showStoryViewer takes its group by value
    // because this local ends while the dialog is still open.
    if (const std::optional<StoryGroup> group = entryGroup(ws.fields().storyGroups, ws.viewerUserId()))
        showStoryViewer(*group);
    else if (!ws.fields().storiesErrorMessage)
        showStoryComposer();
    else
        loadStories(false);
}

StoryViewerDialogProps WorkspaceStorySteps::viewerProps(const StoryGroup& group)
{
    WorkspaceState& ws = state();
    const QPointer<WorkspaceState> weak(&ws);
    StoryViewerDialogProps props;
    // The group, viewer id and reaction types are copies from the moment of opening; later changes
    // of the fields do not reach a dialog that is already open.
    props.group = group;
    props.viewerUserId = ws.viewerUserId();
    props.reactionTypes = ws.fields().reactionTypes;
    // Unlike the other callbacks this one returns no task to the dialog, so a vanished workspace
    // is passed over silently and markStoryViewed logs its own failures.
    props.onMarkViewed = [weak](StoryItem item) {
        if (weak)
            weak->stories().markStoryViewed(std::move(item));
    };
    props.onReact = [weak](StoryItem item, ChatReactionType reaction) {
        return reactThrough(weak, std::move(item), std::move(reaction));
    };
    props.onReply = [weak](StoryItem item, QString text) { return replyThrough(weak, std::move(item), std::move(text)); };
    props.loadViewers = [weak](StoryItem item) { return viewersThrough(weak, std::move(item)); };
    props.loadReactions = [weak](StoryItem item) { return reactionsThrough(weak, std::move(item)); };
    return props;
}

StoryComposerDialogProps WorkspaceStorySteps::composerProps()
{
    WorkspaceState& ws = state();
    const QPointer<WorkspaceState> weak(&ws);
    StoryComposerDialogProps props;
    props.userName = ws.viewerUserName();
    props.userPicture = ws.viewerUserPicture();
    props.onPublish = [weak](QString caption, StoryComposerMediaSelection selection) {
        return publishThrough(weak, std::move(caption), std::move(selection));
    };
    return props;
}

QCoro::Task<void> WorkspaceStorySteps::showStoryViewer(StoryGroup group)
{
    WorkspaceState& ws = state();
    // Made before the dialog opens, so that a session change while it is up cancels the reload
    // after it.
    const WorkspaceStepGuard guard = ws.beginStep();
    if (group.items().isEmpty() || !makeViewer_ || !ws.services().uiHost)
        co_return;
    const StoryViewerDialogProps props = viewerProps(group);
    // Holds copies of the maker and the props, so building the dialog needs nothing from this
    // group of steps.
    std::function<QDialog*(QWidget*)> make = [maker = makeViewer_, props](QWidget* parent) {
        return maker(parent, props);
    };
    co_await ws.services().uiHost->runDialog(std::move(make));
    // The viewer may have changed views and reactions. The reload is silent because the strip
    // already has content, and it goes through the guard since `this` may be gone by now.
    if (guard.isCurrent())
        guard.state().stories().loadStories(true);
}

QCoro::Task<void> WorkspaceStorySteps::showStoryComposer()
{
    WorkspaceState& ws = state();
    // A composer is not offered while a publish is running, as publishStoryFromComposer would
    // refuse its story.
    if (ws.token().isEmpty() || ws.fields().isPublishingStory || !makeComposer_ || !ws.services().uiHost)
        co_return;
    const StoryComposerDialogProps props = composerProps();
    std::function<QDialog*(QWidget*)> make = [maker = makeComposer_, props](QWidget* parent) {
        return maker(parent, props);
    };
    // Nothing of the state is touched after the dialog closes, so no guard is needed; a publish
    // reloads the strip itself.
    co_await ws.services().uiHost->runDialog(std::move(make));
}

QCoro::Task<void> WorkspaceStorySteps::publishStoryFromComposer(QString caption, StoryComposerMediaSelection selection)
{
    WorkspaceState& ws = state();
    const WorkspaceStepGuard guard = ws.beginStep();
    // Refused, not quietly done: the composer would close as if the story had gone out.
    if (guard.token().isEmpty())
        throw AuthException(AppTranslations::text(QString::fromLatin1(notSignedInKey)));
    // One publish at a time. The check and the setting of the flag below have no co_await between
    // them, so two calls cannot both pass.
    if (ws.fields().isPublishingStory)
        throw AuthException(AppTranslations::text(QString::fromLatin1(publishRunningKey)));
    ws.update([](WorkspaceFields& f) {
        f.isPublishingStory = true;
        f.storiesErrorMessage.reset();
    });
    // What the later steps need is read here, before the first co_await, because afterwards `ws`
    // may no longer exist.
    const QString token = guard.token();
    ChatApiClient* chat = ws.services().chatClient;
    StoryApiClient* stories = ws.services().storyClient;
    // Every type other than an image takes the video path, for the upload and for the publish
    // alike.
    const bool video = selection.type != StoryComposerMediaType::image;
    const QString account = ws.viewerUserId();
    // This trimmed form is published, kept in the job and compared with the strip, so outer spaces
    // never make the same caption look different.
    const QString message = caption.trimmed();
    // Held for the job's end, which may come after this workspace went.
    const std::shared_ptr<Outbox> outbox = ws.fields().composerDrafts.outbox();
    // The member's own stories now: a look after a lost answer compares with them.
    QSet<QString> ownBefore;
    for (const StoryGroup& g : ws.fields().storyGroups)
        if (g.isMine(account))
            for (const StoryItem& item : g.items())
                ownBefore.insert(item.id());
    // With the account's own session: its strip says whether the story went out.
    const auto lookInStrip = [stories, token, account, message](QSet<QString> before) -> QCoro::Task<Outbox::Look> {
        const StoriesPage page = co_await stories->fetchStories(token);
        // Found means an own story with a new id and the same caption. With ids 10 and 11 known
        // before, a story 12 with this text counts, while an 11 with the same text does not.
        for (const StoryGroup& g : page.groups())
            if (g.isMine(account))
                for (const StoryItem& item : g.items())
                    if (!before.contains(item.id()) && item.text().trimmed() == message)
                        co_return Outbox::Look::found;
        co_return Outbox::Look::notFound;
    };
    // The same story whose last publish had no answer is looked for before it goes again.
    const Outbox::Owner nowhere;
    if (const std::optional<quint64> unknown =
            outbox->firstIn(account, nowhere, Outbox::Stand::outcomeUnknown, Outbox::Kind::storyPublish)) {
        const std::optional<Outbox::Job> earlier = outbox->find(*unknown);
        // The same story means the same caption and the same media path. If either differs, the
        // earlier job is forgotten and this publish goes on without a look.
        if (earlier && earlier->choice == message && earlier->itemId == selection.path) {
            const QSet<QString> before = ownBefore;
            std::function<QCoro::Task<Outbox::Look>()> look = [lookInStrip, before]() { return lookInStrip(before); };
            const bool goes = co_await outbox->lookBeforeSending(*unknown, std::move(look));
            if (!goes) {
                // The flag is cleared before the throw below, otherwise the next attempt would be
                // refused as already running.
                if (guard.isSameSession())
                    guard.state().update([](WorkspaceFields& f) { f.isPublishingStory = false; });
                // The look failed: nothing goes, and the next Publish looks again.
                if (outbox->find(*unknown))
                    throw TransportException(earlier->error);
                // Found: it went out the first time.
                if (guard.isCurrent()) {
                    guard.state().stories().loadStories(true);
                    if (UiHost* host = guard.state().services().uiHost)
                        host->showSnackBar(SnackBarRequest::fromTable(QStringLiteral("story_published")));
                }
                co_return;
            }
        } else {
            outbox->forget(*unknown);
        }
    }
    Outbox::Job job;
    job.account = account;
    job.kind = Outbox::Kind::storyPublish;
    job.itemId = selection.path;
    job.choice = message;
    // The job is recorded before the upload starts; its number is how the outcome is settled
    // later, whichever way the attempt ends.
    const quint64 number = outbox->add(std::move(job));
    // Tells the two phases apart: a failure while this is false happened during the upload, so no
    // story can have gone out and the job is plainly refused.
    bool publishing = false;
    // C++ does not allow co_await inside a catch handler, so the failure is kept here and dealt
    // with after the block, where the strip can be asked.
    std::exception_ptr failed;
    try {
        // Not a conditional expression: GCC 12 miscompiles co_await inside one.
        ChatUploadResult upload;
        if (video)
            upload = co_await chat->uploadVideo(selection.path, token);
        else
            upload = co_await chat->uploadPhoto(selection.path, token);
        // The upload's source is preferred and its url is the substitute. A blank source counts as
        // missing; with both blank there is nothing to publish and the attempt fails.
        QString reference = upload.source().trimmed();
        if (reference.isEmpty())
            reference = upload.url().trimmed();
        if (reference.isEmpty())
            throw AuthException(AppTranslations::text(QString::fromLatin1(noUploadedMediaKey)));
        // Exactly one of the two lists carries the reference, and the other stays empty.
        const QStringList photos = video ? QStringList() : QStringList{reference};
        const QStringList videos = video ? QStringList{reference} : QStringList();
        // Set directly before the request: from here on a failure may hide a story that did go
        // out, so its kind decides the stand.
        publishing = true;
        co_await stories->publishStory(message, photos, videos, token);
    } catch (...) {
        failed = std::current_exception();
    }
    if (failed) {
        Outbox::Stand stand = publishing ? Outbox::standAfter(failed) : Outbox::Stand::refused;
        // No answer: the strip is looked at now, before anything is called failed.
        if (stand == Outbox::Stand::outcomeUnknown) {
            outbox->settle(number, stand, failureText(failed));
            std::function<QCoro::Task<Outbox::Look>()> look = [lookInStrip, ownBefore]() { return lookInStrip(ownBefore); };
            const bool goes = co_await outbox->lookBeforeSending(number, std::move(look));
            // Not there: refused; found: taken; the look failed: it stays unknown, looked for
            // before the next Publish of the same story.
            stand = goes ? Outbox::Stand::refused
                         : outbox->find(number) ? Outbox::Stand::outcomeUnknown : Outbox::Stand::taken;
        } else {
            outbox->settle(number, stand);
        }
        // A lost answer whose story was then found counts as taken and continues like a normal
        // success. In the other cases the original failure is rethrown, so the composer learns why
        // the story did not go out.
        if (stand != Outbox::Stand::taken) {
            if (guard.isSameSession())
                guard.state().update([](WorkspaceFields& f) { f.isPublishingStory = false; });
            std::rethrow_exception(failed);
        }
    } else {
        outbox->settle(number, Outbox::Stand::taken);
    }
    // Published: from here on nothing turns it into a failure (a retry would publish it twice).
    // Another account's strip shows nothing of it.
    if (!guard.isCurrent())
        co_return;
    // Stays empty when the reload fails; the old groups then remain, while the spinner and the
    // publishing flag are still cleared.
    std::optional<StoriesPage> page;
    // A load of the strip like any other: it outdates those still on their way.
    const WorkspaceStepGuard reload = guard.forRequest(storyLoads_, storyLoads_.replacing());
    try {
        // Fetched directly and not through loadStories, so that a failure only reaches the log and
        // the new strip and the cleared publishing flag arrive in one update.
        page = co_await stories->fetchStories(token);
    } catch (...) {
        qDebug().noquote() << "Unable to reload stories after publishing:" << failureText(std::current_exception());
    }
    if (!guard.isCurrent())
        co_return;
    // If another load began during this fetch, the page is dropped and the spinner left to that
    // load, but the publishing flag belongs to this step and is cleared either way.
    const bool latest = reload.isCurrent();
    guard.state().update([&page, latest](WorkspaceFields& f) {
        if (latest) {
            if (page) {
                f.storyGroups = page->groups();
                f.hasMyStory = page->hasMyStory();
                f.storiesErrorMessage.reset();
            }
            f.isLoadingStories = false;
        }
        f.isPublishingStory = false;
    });
    if (UiHost* host = guard.state().services().uiHost)
        host->showSnackBar(SnackBarRequest::fromTable(QStringLiteral("story_published")));
}

QCoro::Task<void> WorkspaceStorySteps::markStoryViewed(StoryItem item)
{
    WorkspaceState& ws = state();
    const WorkspaceStepGuard guard = ws.beginStep();
    const QString owner = item.ownerUserId().trimmed();
    // Nothing is sent for an item already seen or for the viewer's own story. An empty owner is
    // not taken for the viewer, even when the viewer id is empty as well.
    if (guard.token().isEmpty() || !hasIds(item) || item.viewerHasViewed()
        || (!owner.isEmpty() && owner == ws.viewerUserId()))
        co_return;
    try {
        const Json data = co_await ws.services().storyClient->markViewed(item.storyId(), item.storyMediaId(),
                                                                         guard.token());
        if (!guard.isCurrent())
            co_return;
        // Without a usable count in the answer the item keeps the one it came with: 7 views stay
        // 7, and the item is still marked as viewed.
        const qint64 views = countFrom(data, "views_count", item.viewsCount());
        const qint64 reactions = countFrom(data, "reactions_count", item.reactionsCount());
        const qint64 mediaId = item.storyMediaId();
        guard.state().update([&](WorkspaceFields& f) {
            // The group's view total is summed again here, since this request can change the
            // item's views.
            f.storyGroups = mapItem(
                f.storyGroups, mediaId,
                [&](const StoryItem& it) {
                    return it.copyWith({.reactionsCount = reactions, .viewerHasViewed = true, .viewsCount = views});
                },
                true);
        });
    } catch (...) {
        qDebug().noquote() << "Unable to mark story as viewed:" << failureText(std::current_exception());
    }
}

QCoro::Task<void> WorkspaceStorySteps::reactToStory(StoryItem item, ChatReactionType reaction)
{
    WorkspaceState& ws = state();
    const WorkspaceStepGuard guard = ws.beginStep();
    if (guard.token().isEmpty() || !hasIds(item))
        co_return;
    const QString key = reaction.key();
    // Not caught here: a failure travels through reactThrough to the dialog, and the strip stays
    // unchanged.
    co_await ws.services().storyClient->reactToStory(key, item.storyId(), item.storyMediaId(), guard.token());
    if (!guard.isCurrent())
        co_return;
    WorkspaceState& shown = guard.state();
    shown.update([&](WorkspaceFields& f) {
        f.storyGroups = mapItem(
            f.storyGroups, item.storyMediaId(),
            [&](const StoryItem& it) {
                // Only a first reaction raises the count: 4 without an own reaction becomes 5,
                // while swapping one reaction for another leaves it at 4. The view total is
                // untouched, hence the false below.
                const bool first = it.currentUserReaction().value_or(QString()).trimmed().isEmpty();
                return it.copyWith({.reactionsCount = it.reactionsCount() + (first ? 1 : 0), .currentUserReaction = key});
            },
            false);
    });
    WorkspaceStorySteps& steps = shown.stories();
    // Both refreshes run on without being awaited, so the dialog's reaction finishes at once; the
    // reload later replaces the count worked out above with the server's.
    steps.refreshConversationsAfterStoryAction();
    steps.loadStories(true);
}

QCoro::Task<void> WorkspaceStorySteps::replyToStory(StoryItem item, QString text)
{
    WorkspaceState& ws = state();
    const WorkspaceStepGuard guard = ws.beginStep();
    const QString trimmed = text.trimmed();
    // A text of spaces alone ends here without a request and without an error.
    if (guard.token().isEmpty() || !hasIds(item) || trimmed.isEmpty())
        co_return;
    co_await ws.services().storyClient->replyToStory(trimmed, item.storyId(), item.storyMediaId(), guard.token());
    // Sent: the refresh after it is best effort, or a second press would send the reply twice.
    if (guard.isCurrent())
        co_await guard.state().stories().refreshConversationsAfterStoryAction();
}

QCoro::Task<StoryViewersPage> WorkspaceStorySteps::loadStoryViewers(StoryItem item)
{
    WorkspaceState& ws = state();
    // No guard is made, because the page goes back to the dialog and never into the fields; the
    // token is read before the wait.
    const QString token = ws.token();
    co_return co_await ws.services().storyClient->fetchViewers(item.storyId(), item.storyMediaId(), token);
}

QCoro::Task<StoryReactionsPage> WorkspaceStorySteps::loadStoryReactions(StoryItem item)
{
    WorkspaceState& ws = state();
    const QString token = ws.token();
    co_return co_await ws.services().storyClient->fetchReactions(item.storyId(), item.storyMediaId(), token);
}

QCoro::Task<void> WorkspaceStorySteps::refreshConversationsAfterStoryAction()
{
    WorkspaceState& ws = state();
    const WorkspaceStepGuard guard = ws.beginStep();
    // Failures end here in the log. A reaction starts this step without awaiting it, and a reply
    // awaits it after sending, where an escaping exception would make the sent reply look failed.
    try {
        QList<ChatConversationSummary> rows = co_await ws.loading().refreshConversations();
        // The rows belong to the session that asked for them, so after a reset or an account
        // change they are dropped.
        if (guard.isCurrent())
            guard.state().update([&rows](WorkspaceFields& f) { f.conversations = std::move(rows); });
    } catch (...) {
        qDebug().noquote() << "Unable to refresh conversations after story action:"
                           << failureText(std::current_exception());
    }
}
