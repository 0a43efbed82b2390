#pragma once

#include <array>

#include "translations/plural_rules.h"

// One text that counts something, by the table key of each plural form. `other` names the
// text; a category reads its own key. Every key is in every table (the base table gives each
// the English plural), and a language sets the forms of the categories it uses
// (PluralRules::categories): Arabic all six, Russian one, few and many, English one and other.
// A form that several counts share carries "@count"; "one" may leave it out where only 1 is
// "one" ("1 minute ago", Arabic "منذ دقيقة واحدة"), and Arabic's "two" too.
struct CountedText {
    const char* other;
    const char* one;
    const char* zero;
    const char* two;
    const char* few;
    const char* many;

    constexpr const char* key(PluralCategory category) const {
        switch (category) {
        case PluralCategory::zero: return zero;
        case PluralCategory::one: return one;
        case PluralCategory::two: return two;
        case PluralCategory::few: return few;
        case PluralCategory::many: return many;
        case PluralCategory::other: break;
        }
        return other;
    }
};

// Every counted text of the screens. Each takes the parameter "count"; the blocked users'
// noun is the "userLabel" of "blocked_users_count".
namespace CountedTexts {

#define VELMOR_TIME_AGO(unit, units)                                                                               \
    CountedText {                                                                                                 \
        "time_" units "_ago", "time_" unit "_ago", "time_" units "_ago_zero", "time_" units "_ago_two",         \
            "time_" units "_ago_few", "time_" units "_ago_many"                                                    \
    }

inline constexpr CountedText secondsAgo = VELMOR_TIME_AGO("second", "seconds");
inline constexpr CountedText minutesAgo = VELMOR_TIME_AGO("minute", "minutes");
inline constexpr CountedText hoursAgo = VELMOR_TIME_AGO("hour", "hours");
inline constexpr CountedText daysAgo = VELMOR_TIME_AGO("day", "days");
inline constexpr CountedText weeksAgo = VELMOR_TIME_AGO("week", "weeks");
inline constexpr CountedText monthsAgo = VELMOR_TIME_AGO("month", "months");
inline constexpr CountedText yearsAgo = VELMOR_TIME_AGO("year", "years");

#undef VELMOR_TIME_AGO

inline constexpr CountedText reactions{"reaction_count_other", "reaction_count_one", "reaction_count_zero",
                                       "reaction_count_two",   "reaction_count_few", "reaction_count_many"};
inline constexpr CountedText messages{"message_count_other", "message_count_one", "message_count_zero",
                                      "message_count_two",   "message_count_few", "message_count_many"};
inline constexpr CountedText tickets{"ticket_count",     "ticket_count_one", "ticket_count_zero",
                                     "ticket_count_two", "ticket_count_few", "ticket_count_many"};
inline constexpr CountedText stickers{"sticker_count",     "sticker_count_one", "sticker_count_zero",
                                      "sticker_count_two", "sticker_count_few", "sticker_count_many"};
inline constexpr CountedText unread{"unread_count",     "unread_count_one", "unread_count_zero",
                                    "unread_count_two", "unread_count_few", "unread_count_many"};
inline constexpr CountedText storyViews{"story_view_count_other", "story_view_count_one", "story_view_count_zero",
                                        "story_view_count_two",   "story_view_count_few", "story_view_count_many"};
// The noun alone: "@count blocked @userLabel" ("3 blocked users") puts it in its place.
inline constexpr CountedText blockedUsers{"blocked_user_plural", "blocked_user_singular", "blocked_user_zero",
                                          "blocked_user_two",    "blocked_user_few",      "blocked_user_many"};

inline constexpr std::array all{&secondsAgo, &minutesAgo, &hoursAgo,  &daysAgo,    &weeksAgo,
                                &monthsAgo,  &yearsAgo,   &reactions, &messages,   &tickets,
                                &stickers,   &unread,     &storyViews, &blockedUsers};

}  // namespace CountedTexts
