#pragma once

#include <QMap>
#include <QObject>
#include <QString>

#include <optional>

#include "features/messenger/presentation/shell/state/composer_drafts.h"

// Sends that were on their way when their workspace went (a sign-out). Their text stays with the
// drafts, marked here, until the send ends: one that went through takes its text out of
// whichever drafts hold it then (the shelf, or the composer of the next workspace), so a sent
// text never comes back as a draft; one that failed leaves the text where it is. The copies of
// one ComposerDrafts share one record.
class HandedOverSends : public QObject {
    Q_OBJECT
public:
    struct Send {
        QString account;
        ComposerDrafts::Owner owner;
        QString text;  // as the send read it from the composer
    };

    quint64 add(Send send);
    // The send ended; `sent`: the server took it.
    void end(quint64 number, bool sent);
    // The sends that went through and whose text no workspace has let go yet; taken.
    QList<Send> takeSent();
    // A send still on its way to `owner` of `account` whose words `text` (a composer's) still
    // holds: sent again now, they could arrive twice. Its number, or none.
    // `send` carries the words of `text` written in `owner` under `account`.
    static bool carries(const Send& send, const QString& account, const ComposerDrafts::Owner& owner,
                        const QString& text);
    std::optional<quint64> onItsWayIn(const QString& account, const ComposerDrafts::Owner& owner,
                                      const QString& text) const;
    bool isOnItsWay(quint64 number) const;

Q_SIGNALS:
    // One went through: a shown workspace takes it with takeSent.
    void wentThrough();
    // One ended, whichever way (after wentThrough when it went through).
    void ended();

private:
    struct Entry {
        Send send;
        bool sent = false;
    };
    QMap<quint64, Entry> entries_;
    quint64 last_ = 0;
};
