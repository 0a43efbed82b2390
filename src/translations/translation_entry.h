#pragma once

// One key and its text as the tables spell them in source (UTF-8).
struct TranslationEntry {
    const char* key;
    const char* text;
};
