#pragma once

#include <QMap>
#include <QObject>
#include <QString>

#include <optional>
#include <utility>

#include "features/messenger/presentation/shell/state/composer_drafts.h"

// The files the member picked (and the voice notes recorded) whose message has not gone out
// yet, by number. Every copy of one ComposerDrafts shares one record, as the handed-over sends
// are shared: a send whose workspace went while it was on its way (a sign-out) settles its file
// here when it ends, so a failure nobody saw keeps the file for its account's next workspace.
// A file is uploading, sending (its message on its way: never offered again, so it never goes
// twice) or kept (to be offered again in its conversation).
class HeldFiles : public QObject {
    Q_OBJECT
public:
    using Owner = ComposerDrafts::Owner;
    using PickedFile = ComposerDrafts::PickedFile;
    struct Where {
        QString account;
        Owner owner;
        PickedFile file;
    };

    // `file`, picked in `owner` under `account`, starts uploading; returns its number.
    quint64 hold(const QString& account, const Owner& owner, PickedFile file);
    // ... kept from the start: a recording its session's end interrupted.
    void holdKept(const QString& account, const Owner& owner, PickedFile file);
    void markSending(quint64 number);
    // Sent, discarded, or its failure was shown where it was picked: nothing of it is kept.
    void release(quint64 number);
    // Its send failed: released when the member saw the failure (`seen`) or the message may have
    // arrived all the same, else kept.
    void settleFailed(quint64 number, bool seen, bool mayHaveArrived);
    // Its message's send failed after the workspace that sent it went: kept unless the message
    // may have arrived, and the workspace shown now hears of it (keptUnseen).
    void settleFailedAfterItsWorkspace(quint64 number, bool mayHaveArrived);
    // The workspace shown now hears of a kept file whose failure its own session did not see
    // (the member switched accounts meanwhile).
    void announce(quint64 number);
    bool isKept(quint64 number) const;
    bool holds(const QString& path) const;
    std::optional<Where> find(quint64 number) const;
    // A kept file is sent again: true when it was kept (and now uploads once more).
    bool resume(quint64 number);
    // A new workspace starts: the files whose upload its predecessor left unfinished are kept;
    // the ones whose message is on its way wait for their send's end.
    void adoptUnfinished();
    // The first file kept for `owner` under `account`.
    std::optional<std::pair<quint64, PickedFile>> keptOf(const QString& account, const Owner& owner) const;
    // The program ends: no recording stays behind on the disk.
    void removeRecordings();

Q_SIGNALS:
    void keptUnseen(quint64 number);

private:
    enum class State { uploading, sending, kept };
    struct Held {
        Where where;
        State state = State::uploading;
    };
    static void removeRecording(const PickedFile& file);

    QMap<quint64, Held> files_;
    quint64 last_ = 0;
};
