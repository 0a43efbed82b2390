#pragma once

#include <QObject>
#include <QString>

// Blocks and unblocks the server made (or may have made: the answer was lost) after the workspace that asked for them had gone (a
// sign-out) or moved to another account: the workspace shown then, if it is the same account's,
// shows the change in the open conversation instead of the flags it loaded before the change
// was made. Every copy of one ComposerDrafts shares one.
class OutlivedBlockChanges : public QObject {
    Q_OBJECT
public:
    // The block or unblock of `userId` asked by `account` went through, or its answer was lost.
    void report(const QString& account, const QString& userId);

Q_SIGNALS:
    void made(const QString& account, const QString& userId);
};
