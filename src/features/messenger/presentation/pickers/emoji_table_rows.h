#pragma once

// The generated emoji table (UTF-8 literals); EmojiTable turns it into entries.
struct EmojiTableRow {
    const char* emoji;
    const char* name;
    const char* subgroup;
    int category;
    const char* skinTones;  // space-separated, or empty
};

extern const EmojiTableRow emojiTableRows[];
extern const int emojiTableRowCount;
