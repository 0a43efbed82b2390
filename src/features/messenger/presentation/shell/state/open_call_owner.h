#pragma once

#include <QPointer>
#include <QString>

class ChatCallController;

// Whose call the one open call screen shows, across an account switch. The screen belongs to
// the account that was signed in when it opened, and stays "open" for the workspace until it
// has closed, whatever a reset does meanwhile: no second screen ever opens over it. When the
// workspace resets for another account while it is open, that account's call is hung up at
// once, as End would tell the server (with its own account's token), and its screen closes by
// itself (or stays, saying the call could not be ended); the new account's calls ring after.
class OpenCallOwner {
public:
    // A screen opened for the call, made with `token`.
    void opened(ChatCallController* call, QString token);
    void closed();
    // The workspace now works for `token`: a call of another account is ended.
    void sessionChanged(const QString& token);

    // A screen opened here has not closed yet.
    bool isOpen() const { return open_; }
    const QString& token() const { return token_; }

private:
    QPointer<ChatCallController> call_;
    QString token_;
    bool open_ = false;
};
