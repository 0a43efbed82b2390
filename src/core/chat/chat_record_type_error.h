#pragma once

#include <QString>
#include <string_view>

#include "core/json.h"
#include "core/json_type_error.h"

// A nested object or list of a chat record came with the wrong JSON type.
class ChatRecordTypeError : public JsonTypeError {
public:
    explicit ChatRecordTypeError(const QString& message);

    // "Expected a JSON <expected> under "<key>" but found <type>."
    static ChatRecordTypeError unexpected(std::string_view key, const char* expected, const Json& found);
};
