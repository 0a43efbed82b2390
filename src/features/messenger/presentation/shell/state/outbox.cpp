/*
 * Keeps a numbered table of requests and moves each between on its way, taken, refused and outcome
 * unknown. run() awaits a request and passes its result to settle(), which changes or erases the
 * job and then signals; a lost answer goes through lookBeforeSending(), where a look can decide
 * it. Words that were taken stay in the table until takeWordsToLetGo() collects them. Numbers only
 * grow, so walking the map goes oldest first. A job can go during any wait, so the coroutines look
 * it up again by number afterwards.
 */
#include "features/messenger/presentation/shell/state/outbox.h"

#include <QFile>

#include "core/app_exception.h"
#include "core/chat/chat_json_reader.h"
#include "core/network/transport_exception.h"

// Holds when taking the job's words out of `text` would change it. A job with blank words, such as
// a file without a caption, carries nothing and matches no composer.
bool Outbox::Job::carries(const QString& account_, const Owner& owner_, const QString& text) const
{
    return account == account_ && ComposerDrafts::isSame(owner, owner_) && !words().isEmpty()
           && ComposerDrafts::withoutSent(text, composed) != text;
}

Outbox::Stand Outbox::standAfter(const std::exception_ptr& failure)
{
    return TransportException::leftOutcomeUnknown(failure) ? Stand::outcomeUnknown : Stand::refused;
}

Outbox::Stand Outbox::afterLook(Look look)
{
    // A failed look proves nothing, so the outcome stays unknown; calling it refused would let a
    // request the server may have handled go twice.
    switch (look) {
    case Look::found: return Stand::taken;
    case Look::notFound: return Stand::refused;
    case Look::failed: break;
    }
    return Stand::outcomeUnknown;
}

// With newestIdBefore 100 and the words "hello": an own message 101 saying "hello" is found, an
// own 101 saying "hi" is not found, and a list ending at 100 gives nullopt, since the message may
// just not be listed yet.
std::optional<Outbox::Look> Outbox::lookIn(const Job& job, const QString& viewer, const ChatMessageList& messages)
{
    const QString words = job.words();
    const bool withFile = job.file.has_value();
    bool newerOwn = false;
    for (const ChatMessage& m : messages) {
        // An id that is not a number reads as 0, so it is passed over unless newestIdBefore is
        // negative.
        if (m.userId() != viewer || m.id().toLongLong() <= job.newestIdBefore)
            continue;
        newerOwn = true;
        // A file's message carries something beside its caption.
        const bool hasFile = m.image() || m.video() || m.voiceNote() || m.fileAttachment() || m.sticker();
        // A file without a caption has empty words, so it matches a newer own message that has no
        // text but does carry an attachment.
        if (ChatJsonReader::trimmed(m.message()) == words && (!withFile || hasFile))
            return Look::found;
    }
    if (!newerOwn)
        return std::nullopt;
    return Look::notFound;
}

quint64 Outbox::add(Job job)
{
    job.stand = Stand::onItsWay;
    // Counting starts at 1, so 0 is never a job's number.
    jobs_.insert(++last_, std::move(job));
    // Listeners hear of the number before the caller has it from the return value.
    Q_EMIT settled(last_);
    return last_;
}

quint64 Outbox::addWaiting(Job job)
{
    // Refused is the stand that resume() and filesWaitingIn() ask for, so the job can be offered
    // and sent again like one that failed.
    job.stand = Stand::refused;
    jobs_.insert(++last_, std::move(job));
    return last_;
}

void Outbox::settle(quint64 number, Stand stand, const QString& error)
{
    // A job discarded while its request ran is gone by now, and its late answer changes nothing.
    const auto found = jobs_.find(number);
    if (found == jobs_.end())
        return;
    found->error = error;
    switch (stand) {
    case Stand::onItsWay:
        found->stand = stand;
        break;
    case Stand::taken: {
        // Its file has done its work; its words wait until a shown workspace lets them go.
        removeRecording(found->file);
        // From here holdsFile() no longer reports the path, and a later discard() has no file left
        // to remove.
        found->file.reset();
        // Read before the erase below, which makes `found` invalid. The signals come last and use
        // only `number`, because a slot may change the table.
        const bool words = !found->words().isEmpty();
        if (words)
            found->stand = Stand::taken;
        else
            jobs_.erase(found);
        Q_EMIT settled(number);
        if (words)
            Q_EMIT wentThrough();
        return;
    }
    case Stand::refused:
        // Words stay in their composer, where the member answers for them: only a file waits
        // here, with its caption.
        if (!found->file) {
            jobs_.erase(found);
            break;
        }
        found->stand = stand;
        // Only the first refusal moves the caption. If the file is resumed and refused again,
        // wordsMoved is already set and only settled is sent.
        if (!found->words().isEmpty() && !found->wordsMoved) {
            found->wordsMoved = true;
            movedWords_.insert(number);
            Q_EMIT settled(number);
            Q_EMIT wentThrough();
            return;
        }
        break;
    case Stand::outcomeUnknown:
        found->stand = stand;
        break;
    }
    Q_EMIT settled(number);
}

void Outbox::settleAfter(quint64 number, const std::exception_ptr& failure, const QString& error)
{
    settle(number, standAfter(failure), error);
}

// Changes the stand only; the caller still has to run the request. The check for refused keeps a
// second call from starting the same job twice.
bool Outbox::resume(quint64 number)
{
    const auto found = jobs_.find(number);
    if (found == jobs_.end() || found->stand != Stand::refused)
        return false;
    found->stand = Stand::onItsWay;
    found->error.clear();
    Q_EMIT settled(number);
    return true;
}

// Works in every stand. A request still running is not cancelled; its answer later finds no job in
// settle().
void Outbox::discard(quint64 number)
{
    const auto found = jobs_.find(number);
    if (found == jobs_.end())
        return;
    removeRecording(found->file);
    jobs_.erase(found);
    Q_EMIT settled(number);
}

void Outbox::forget(quint64 number)
{
    const auto found = jobs_.find(number);
    if (found == jobs_.end() || found->stand != Stand::outcomeUnknown)
        return;
    // A file goes back to waiting for the member, while a job of words alone has nothing left to
    // offer.
    if (found->file)
        found->stand = Stand::refused;
    else
        jobs_.erase(found);
    Q_EMIT settled(number);
}

// Returns a copy, which does not follow later changes: look the job up again after a co_await.
std::optional<Outbox::Job> Outbox::find(quint64 number) const
{
    const auto found = jobs_.constFind(number);
    return found == jobs_.cend() ? std::nullopt : std::optional<Job>(*found);
}

bool Outbox::isOnItsWay(quint64 number) const
{
    const auto found = jobs_.constFind(number);
    return found != jobs_.cend() && found->stand == Stand::onItsWay;
}

std::optional<quint64> Outbox::firstIn(const QString& account, const Owner& owner, Stand stand,
                                       std::optional<Kind> kind, const QString& text) const
{
    for (auto it = jobs_.cbegin(); it != jobs_.cend(); ++it) {
        const Job& job = *it;
        if (job.stand != stand || job.account != account || !ComposerDrafts::isSame(job.owner, owner))
            continue;
        if (kind && job.kind != *kind)
            continue;
        // A null `text` skips this test; an empty one that is not null does not.
        if (!text.isNull() && !job.carries(account, owner, text))
            continue;
        return it.key();
    }
    return std::nullopt;
}

QList<quint64> Outbox::jobsIn(const QString& account, const Owner& owner, Stand stand) const
{
    QList<quint64> out;
    for (auto it = jobs_.cbegin(); it != jobs_.cend(); ++it)
        if (it->stand == stand && it->account == account && ComposerDrafts::isSame(it->owner, owner))
            out.append(it.key());
    return out;
}

QList<quint64> Outbox::filesWaitingIn(const QString& account, const Owner& owner) const
{
    QList<quint64> out;
    for (auto it = jobs_.cbegin(); it != jobs_.cend(); ++it)
        if (it->file && it->stand == Stand::refused && it->account == account && ComposerDrafts::isSame(it->owner, owner))
            out.append(it.key());
    return out;
}

bool Outbox::holdsFile(const QString& path) const
{
    for (const Job& job : jobs_)
        if (job.file && job.file->path == path)
            return true;
    return false;
}

bool Outbox::isBusy(const QString& account, const QList<Kind>& kinds, const std::optional<Owner>& owner) const
{
    for (const Job& job : jobs_)
        if (job.stand == Stand::onItsWay && job.account == account && kinds.contains(job.kind)
            && (!owner || ComposerDrafts::isSame(job.owner, *owner)))
            return true;
    return false;
}

QList<Outbox::Job> Outbox::takeWordsToLetGo()
{
    QList<Job> out;
    for (auto it = jobs_.begin(); it != jobs_.end();) {
        // Taken jobs end here: this list is the last that is seen of them, so the caller must
        // handle every entry.
        if (it->stand == Stand::taken) {
            out.append(*it);
            it = jobs_.erase(it);
            continue;
        }
        // A refused file is reported but stays in the table, with its caption, to be sent again.
        if (movedWords_.contains(it.key()))
            out.append(*it);
        ++it;
    }
    // Each move of a caption is reported once. Numbers whose job was discarded meanwhile match
    // nothing above and are dropped here too.
    movedWords_.clear();
    return out;
}

QCoro::Task<bool> Outbox::lookBeforeSending(quint64 number, std::function<QCoro::Task<Look>()> look)
{
    const std::optional<Job> job = find(number);
    // With no job left there is nothing to look for, so nothing holds back a new send.
    if (!job)
        co_return true;
    if (job->stand == Stand::refused)
        co_return true;
    // On its way or already taken: sending now would make it go twice.
    if (job->stand != Stand::outcomeUnknown)
        co_return false;
    Look seen = Look::failed;
    // A look that throws counts as one that failed, so the job stays unknown and is not sent.
    try {
        seen = co_await look();
    } catch (...) {
        seen = Look::failed;
    }
    const std::optional<Job> now = find(number);
    // Settled meanwhile by another look, or by the member.
    if (!now || now->stand != Stand::outcomeUnknown)
        co_return now && now->stand == Stand::refused;
    const Stand next = afterLook(seen);
    if (next == Stand::refused && !now->file) {
        // Not there: the words go again from their composer as a new job.
        jobs_.remove(number);
        Q_EMIT settled(number);
        co_return true;
    }
    // After a failed look this sets the same stand again, keeps the earlier error text and signals
    // once more.
    settle(number, next, now->error);
    co_return next == Stand::refused;
}

QCoro::Task<Outbox::Ending> Outbox::run(quint64 number, Request request, Looking look)
{
    // C++ allows no co_await inside a catch block, so the failure is stored and the look runs
    // after it.
    std::exception_ptr failed;
    try {
        co_await request();
    } catch (...) {
        failed = std::current_exception();
    }
    if (!failed) {
        settle(number, Stand::taken);
        co_return Ending{Stand::taken, nullptr};
    }
    Stand stand = standAfter(failed);
    settle(number, stand, failureText(failed));
    // Without a look the job stays in the table as unknown, for a later lookBeforeSending() or
    // forget().
    if (stand == Stand::outcomeUnknown && look) {
        const bool goes = co_await lookBeforeSending(number, std::move(look));
        stand = goes ? Stand::refused : find(number) ? Stand::outcomeUnknown : Stand::taken;
        if (stand == Stand::outcomeUnknown)
            forget(number);
    }
    co_return Ending{stand, stand == Stand::taken ? nullptr : failed};
}

// Only voice notes are deleted, as the program recorded them; a picked file belongs to the member
// and stays on the disk.
void Outbox::removeRecording(const std::optional<PickedFile>& file)
{
    if (file && file->kind == PickedFile::Kind::voiceNote && !file->path.isEmpty())
        QFile::remove(file->path);
}

// Drops voice note jobs whatever their stand and sends no settled signal; jobs with other files or
// none stay.
void Outbox::removeRecordings()
{
    for (auto it = jobs_.begin(); it != jobs_.end();) {
        if (!it->file || it->file->kind != PickedFile::Kind::voiceNote) {
            ++it;
            continue;
        }
        removeRecording(it->file);
        it = jobs_.erase(it);
    }
}
