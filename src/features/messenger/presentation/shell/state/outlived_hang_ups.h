#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include "core/chat/chat_call_controller.h"
#include "core/chat/chat_call_session_seed.h"

// Calls whose End, Decline or Cancel could not reach the server after their screen and
// workspace went (a sign-out): the account's next workspace ends each one with its own token,
// or tells the member it could not. Every copy of one ComposerDrafts shares one.
class OutlivedHangUps : public QObject {
    Q_OBJECT
public:
    struct HangUp {
        QString account;
        ChatCallSessionSeed call;
        ChatCallController::HangUp request = ChatCallController::HangUp::end;
    };

    // Still on its way from the screen that went: held, so the call does not ring again, but no
    // workspace ends it unless it fails (add).
    void onItsWay(HangUp hangUp);
    // Waits for a workspace of its account.
    void add(HangUp hangUp);
    // The ones of `account` not yet being ended, from now on being ended.
    QList<HangUp> startFor(const QString& account);
    // Ended at the server, or the member was told it could not be.
    void done(const QString& callId);
    // Its workspace went while ending it: it waits again.
    void putBack(const QString& callId);
    // The call waits here, is on its way, or is being ended.
    bool holds(const QString& callId) const;
    // On its way, or being ended.
    bool isEnding() const;

Q_SIGNALS:
    void added(const QString& account);

private:
    enum class Stage { waiting, onItsWay, ending };
    struct Entry {
        HangUp hangUp;
        Stage stage = Stage::waiting;
    };
    Entry* find(const QString& callId);
    QList<Entry> entries_;
};
