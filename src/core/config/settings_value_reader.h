#pragma once

#include "core/json.h"

#include <QColor>
#include <QString>

// The lenient readers of the remote settings and their cached copy; none of them fails.
// `value` may be null for a missing key.
class SettingsValueReader {
public:
    static QString readString(const Json* value, const QString& fallback);
    static qint64 readInt(const Json* value, qint64 fallback);
    static bool readBool(const Json* value, bool fallback);
    static Json readMap(const Json* value);
    static QColor readColor(const Json* value, const QColor& fallback);

    // A present, non-null value under a key, or null.
    static const Json* find(const Json& map, const char* key);
    // Integer text: optional sign, decimal digits or "0x" and hex digits, fitting 64 bits.
    static std::optional<qint64> parseIntegerText(const QString& text);
};
