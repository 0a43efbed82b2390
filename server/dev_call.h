#pragma once

#include <QString>

// One call between two members, from ringing to its end.
struct DevCall {
    qint64 id = 0;
    qint64 callerId = 0;
    qint64 calleeId = 0;
    qint64 conversationId = 0;
    bool video = false;
    QString status = QStringLiteral("ringing");   // ringing, answered, declined, canceled, ended, missed
    qint64 startedAt = 0;
    qint64 answeredAt = 0;
    qint64 endedAt = 0;
    QString channel;
    QString callerToken;
    QString calleeToken;
    bool autoAnswer = false;   // the demo member picks up by themselves
    bool autoDecline = false;  // ... and then declines instead of answering

    bool isOpen() const { return status == QLatin1String("ringing") || status == QLatin1String("answered"); }
};
