#pragma once

#include "core/json.h"

#include <QString>

#include <optional>
#include <string_view>

// What one line of someone else's text (a name, a title, a file name) may cost the window. A
// field the server sends is bounded when it is read: at most `maxChars` UTF-16 units, cut
// between two characters as the reader sees them and marked with an ellipsis; at most
// `maxMarksPerBase` combining marks on one character, so a flood cannot be drawn over the rows
// above; and every direction override, embedding or isolate it opens is closed at its end, so
// it cannot reorder the text drawn after it.
class OneLineText {
public:
    static constexpr qsizetype maxChars = 300;
    static constexpr int maxMarksPerBase = 4;

    static QString bounded(const QString& text);
    // The chat records' text of a key (none when absent or null), bounded.
    static std::optional<QString> read(const Json& object, std::string_view key);
    static QString readOrEmpty(const Json& object, std::string_view key);
    // The same text read as a file name.
    static QString readFileName(const Json& object, std::string_view key);
    // bounded, without any explicit direction control: a file name shows its characters in the
    // order they are stored, so "evil\u202Etxt.desktop" cannot pass for a text file.
    static QString fileName(const QString& text);
    // The text with every embedding, override or isolate it opens closed at its end, and the
    // closers that would close what surrounds it left out.
    static QString withDirectionsClosed(const QString& text);
    // Whether c opens or closes an explicit embedding, override or isolate (U+202A to U+202E,
    // U+2066 to U+2069).
    static bool isDirectionControl(char32_t c);
};
