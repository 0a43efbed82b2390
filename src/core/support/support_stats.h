#pragma once

#include "core/json.h"

#include <QtGlobal>

// The counts the server keeps for the member's tickets.
class SupportStats {
public:
    SupportStats() = default;
    static SupportStats fromJson(const Json& object);

    qint64 total() const { return total_; }

    bool operator==(const SupportStats&) const = default;

private:
    qint64 total_ = 0;
};
