/*
 * Carries the outcome of one call as a tag plus the fields that go with it. The factories set the
 * tag and its fields together and leave the rest at their defaults, so a reader checks `kind`
 * before using a field.
 */
#pragma once

#include <QString>

#include "core/json.h"

// The answer to one method call: a value, an error, or "this method is not implemented here".
struct DesktopMethodReply {
    enum class Kind { success, error, notImplemented };

    // notImplemented() relies on this default.
    Kind kind = Kind::notImplemented;
    Json value;  // success only
    QString errorCode;
    QString errorMessage;
    Json errorDetails;

    static DesktopMethodReply success(Json value = nullptr)
    {
        DesktopMethodReply reply;
        reply.kind = Kind::success;
        reply.value = std::move(value);
        return reply;
    }

    static DesktopMethodReply error(QString code, QString message, Json details = nullptr)
    {
        DesktopMethodReply reply;
        reply.kind = Kind::error;
        reply.errorCode = std::move(code);
        reply.errorMessage = std::move(message);
        reply.errorDetails = std::move(details);
        return reply;
    }

    static DesktopMethodReply notImplemented() { return DesktopMethodReply{}; }

    // Compares the fields that `kind` does not use as well, so a stray errorCode makes two success
    // replies unequal.
    bool operator==(const DesktopMethodReply& other) const
    {
        return kind == other.kind && value == other.value && errorCode == other.errorCode
            && errorMessage == other.errorMessage && errorDetails == other.errorDetails;
    }
};
