#pragma once

#include <QString>

#include <optional>

// What the new-ticket dialog hands back: the trimmed subject and message.
struct SupportTicketDraft {
    QString subject;
    QString message;

    static constexpr int minSubjectLength = 3;
    static constexpr int minMessageLength = 10;

    // The translation keys of what is wrong with the typed texts (lengths after trimming,
    // in UTF-16 code units); none for a field that is fine.
    struct Check {
        std::optional<QString> subjectError;
        std::optional<QString> messageError;
        bool passed() const { return !subjectError && !messageError; }
    };
    static Check check(const QString& subject, const QString& message);
};
