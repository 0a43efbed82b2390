/*
 * Carries seven independent totals, one for each kind of shared content, as a value object.
 * ChatSharedContentPage holds one and, when joining pages, reads both sides through fields() and
 * builds a new object from the largest numbers, so a counter added here needs a line there as
 * well.
 */
#pragma once

#include <QString>
#include <optional>

#include "core/json.h"

// How many shared items of each kind a conversation has.
class ChatSharedCounts {
public:
    struct Fields {
        // Starts at 0, so an object nobody filled looks the same as one with no shared content.
        qint64 images = 0;
        qint64 videos = 0;
        qint64 files = 0;
        qint64 links = 0;
        qint64 audio = 0;
        qint64 locations = 0;
        qint64 contacts = 0;

        bool operator==(const Fields&) const = default;
    };

    // A value left out keeps the current one.
    struct Changes {
        std::optional<qint64> images{};
        std::optional<qint64> videos{};
        std::optional<qint64> files{};
        std::optional<qint64> links{};
        std::optional<qint64> audio{};
        std::optional<qint64> locations{};
        std::optional<qint64> contacts{};
    };

    ChatSharedCounts() = default;
    explicit ChatSharedCounts(Fields fields);

    static ChatSharedCounts fromJson(const Json& json);
    ChatSharedCounts copyWith(Changes changes) const;

    qint64 images() const { return fields_.images; }
    qint64 videos() const { return fields_.videos; }
    qint64 files() const { return fields_.files; }
    qint64 links() const { return fields_.links; }
    qint64 audio() const { return fields_.audio; }
    qint64 locations() const { return fields_.locations; }
    qint64 contacts() const { return fields_.contacts; }
    const Fields& fields() const { return fields_; }

    bool operator==(const ChatSharedCounts&) const = default;

private:
    Fields fields_;
};
