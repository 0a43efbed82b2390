#pragma once

#include "core/json.h"

#include <QString>

// JSON with an indent of two spaces per level, cut off after `maxCharacters`: deep nesting
// multiplies the indentation, so the text of a small reply can be many times its size.
class BoundedJsonPrinter {
public:
    // Empty `cut` when everything fitted.
    static QString print(const Json& value, qsizetype maxCharacters, bool* cut = nullptr);
};
