/*
 * Reads the ticket total from a JSON object, with 0 for an absent or unreadable one.
 */
#include "core/support/support_stats.h"

#include "core/support/support_json_reader.h"

SupportStats SupportStats::fromJson(const Json& object) {
    SupportStats stats;
    stats.total_ = SupportJsonReader::readInt(SupportJsonReader::find(object, "total"));
    return stats;
}
