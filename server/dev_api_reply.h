/*
 * Builds replies whose HTTP status and JSON envelope agree: ok() pairs 200 with "success" and the
 * data, error() pairs the given code with "error" and null data.
 */
#pragma once

#include "dev_json.h"

#include <QString>

// One answer in the site's envelope: {"status", "message", "data"}.
struct DevApiReply {
    int httpStatus = 200;
    Json envelope;

    static DevApiReply ok(Json data = Json::object(), const QString& message = QStringLiteral("OK")) {
        return {200, Json{{"status", "success"}, {"message", DevJson::u8(message)}, {"data", std::move(data)}}};
    }
    static DevApiReply error(int httpStatus, const QString& message) {
        return {httpStatus, Json{{"status", "error"}, {"message", DevJson::u8(message)}, {"data", nullptr}}};
    }
};
