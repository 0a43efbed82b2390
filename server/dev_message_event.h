#pragma once

#include <QtGlobal>

// One entry of the message change feed.
struct DevMessageEvent {
    enum class Kind { Created, Updated, Deleted };
    qint64 id = 0;
    qint64 conversationId = 0;
    qint64 messageId = 0;
    Kind kind = Kind::Created;
};
