/*
 * Holds picked files and voice notes under a number until their message is settled. A file is
 * uploading, then sending, and a failure can turn it to kept, from where resume starts it again.
 * release ends the hold, and a voice note's recording is deleted from disk with it. Most methods
 * ignore a number that is no longer held, so a late answer does no harm.
 */
#include "features/messenger/presentation/shell/state/held_files.h"

#include <QFile>

quint64 HeldFiles::hold(const QString& account, const Owner& owner, PickedFile file)
{
    files_.insert(++last_, Held{{account, owner, std::move(file)}, State::uploading});
    return last_;
}

void HeldFiles::holdKept(const QString& account, const Owner& owner, PickedFile file)
{
    files_.insert(++last_, Held{{account, owner, std::move(file)}, State::kept});
}

void HeldFiles::markSending(quint64 number)
{
    const auto found = files_.find(number);
    if (found != files_.end())
        found->state = State::sending;
}

// Only the program's own recordings are deleted; a photo, video or file belongs to the member and
// stays on disk.
void HeldFiles::removeRecording(const PickedFile& file)
{
    if (file.kind == PickedFile::Kind::voiceNote && !file.path.isEmpty())
        QFile::remove(file.path);
}

void HeldFiles::release(quint64 number)
{
    const auto found = files_.find(number);
    if (found == files_.end())
        return;
    // Comes before the erase, which would destroy the path it reads.
    removeRecording(found->where.file);
    files_.erase(found);
}

void HeldFiles::settleFailed(quint64 number, bool seen, bool mayHaveArrived)
{
    const auto found = files_.find(number);
    if (found == files_.end())
        return;
    // A file is kept only when the failure was not seen and the message cannot have arrived.
    // Otherwise it is let go, along with its recording if it is a voice note.
    if (seen || mayHaveArrived)
        release(number);
    else
        found->state = State::kept;
}

void HeldFiles::settleFailedAfterItsWorkspace(quint64 number, bool mayHaveArrived)
{
    // An upload's failure changes nothing: the next workspace took the file as kept, and may be
    // sending it again by now.
    const auto found = files_.constFind(number);
    if (found == files_.cend() || found->state != State::sending)
        return;
    settleFailed(number, false, mayHaveArrived);
    // Looks the number up again, because settleFailed may have released it; a signal goes out only
    // if it is now kept.
    announce(number);
}

void HeldFiles::announce(quint64 number)
{
    if (isKept(number))
        Q_EMIT keptUnseen(number);
}

bool HeldFiles::isKept(quint64 number) const
{
    const auto found = files_.constFind(number);
    return found != files_.cend() && found->state == State::kept;
}

bool HeldFiles::holds(const QString& path) const
{
    for (const Held& held : files_)
        if (held.where.file.path == path)
            return true;
    return false;
}

std::optional<HeldFiles::Where> HeldFiles::find(quint64 number) const
{
    const auto found = files_.constFind(number);
    return found == files_.cend() ? std::nullopt : std::optional<Where>(found->where);
}

// Only a kept file can start again, so a second call for the same number returns false and cannot
// begin a second upload.
bool HeldFiles::resume(quint64 number)
{
    const auto found = files_.find(number);
    if (found == files_.end() || found->state != State::kept)
        return false;
    found->state = State::uploading;
    return true;
}

// Files already in the sending state are left alone, since their outcome is still to come through
// settleFailedAfterItsWorkspace or release.
void HeldFiles::adoptUnfinished()
{
    for (Held& held : files_)
        if (held.state == State::uploading)
            held.state = State::kept;
}

std::optional<std::pair<quint64, HeldFiles::PickedFile>> HeldFiles::keptOf(const QString& account, const Owner& owner) const
{
    for (auto it = files_.cbegin(); it != files_.cend(); ++it)
        if (it->state == State::kept && it->where.account == account && ComposerDrafts::isSame(it->where.owner, owner))
            return std::pair{it.key(), it->where.file};
    return std::nullopt;
}

// Drops voice notes in whatever state they are, and leaves other files held. The loop goes on from
// the iterator erase returns, as the erased one is no longer valid.
void HeldFiles::removeRecordings()
{
    for (auto it = files_.begin(); it != files_.end();) {
        if (it->where.file.kind != PickedFile::Kind::voiceNote) {
            ++it;
            continue;
        }
        removeRecording(it->where.file);
        it = files_.erase(it);
    }
}
