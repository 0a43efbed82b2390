#pragma once

#include "core/json.h"

#include <QString>

#include <string>

// The text form of JSON values, the same for every reader: a text as it is, an integer as its
// digits, a real number in plain decimal with a point ("12.0", "0.00000015", never "1.5e-07"),
// a flag as "true" or "false", null as "null", an object or list as its compact JSON.
class JsonText {
public:
    static QString of(const Json& value);
    static QString realNumber(double value);
    // Compact JSON; invalid UTF-8 inside a text is replaced rather than thrown on.
    static std::string dump(const Json& value);
};
