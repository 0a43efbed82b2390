#pragma once

#include <QString>
#include <optional>

#include "core/json.h"

// The call-settings answer: the real-time engine's app id.
class ChatCallSettings {
public:
    struct Fields {
        QString agoraAppId{};

        bool operator==(const Fields&) const = default;
    };

    // A value left out keeps the current one.
    struct Changes {
        std::optional<QString> agoraAppId{};
    };

    ChatCallSettings() = default;
    explicit ChatCallSettings(Fields fields);

    static ChatCallSettings fromJson(const Json& json);
    ChatCallSettings copyWith(Changes changes) const;

    const QString& agoraAppId() const { return fields_.agoraAppId; }
    const Fields& fields() const { return fields_; }

    bool hasRtcAppId() const;

    bool operator==(const ChatCallSettings&) const = default;

private:
    Fields fields_;
};
