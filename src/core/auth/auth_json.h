#pragma once

#include "core/json.h"
#include "core/json_type_error.h"

#include <QString>

#include <optional>

// Reading terms of the account records: lenient for scalars, strict for nested objects.
class AuthJson {
public:
    // The value's text form: a text as is, a number as its digits, a flag as true/false.
    // Absent for a missing key or null.
    static std::optional<QString> optionalText(const Json& object, const char* key);
    static QString text(const Json& object, const char* key);
    // True only for a JSON true.
    static bool strictFlag(const Json& object, const char* key);
    // JSON boolean; a non-zero number; or "1", "true", "yes" (trimmed, any case).
    static bool lenientFlag(const Json& object, const char* key);
    // The object under a key; a type error when it is anything else.
    static const Json& requireObject(const Json& object, const char* key);
    static Json optionalToJson(const std::optional<QString>& value);
};
