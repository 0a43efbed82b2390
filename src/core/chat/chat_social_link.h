#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "core/json.h"

// One link of a profile (platform, label, address).
class ChatSocialLink {
public:
    struct Fields {
        QString platform{};
        QString label{};
        QString url{};

        bool operator==(const Fields&) const = default;
    };

    // A value left out keeps the current one.
    struct Changes {
        std::optional<QString> platform{};
        std::optional<QString> label{};
        std::optional<QString> url{};
    };

    ChatSocialLink() = default;
    explicit ChatSocialLink(Fields fields);

    static ChatSocialLink fromJson(const Json& json);
    ChatSocialLink copyWith(Changes changes) const;

    const QString& platform() const { return fields_.platform; }
    const QString& label() const { return fields_.label; }
    const QString& url() const { return fields_.url; }
    const Fields& fields() const { return fields_; }

    bool isValid() const;

    // The valid links of a JSON list, in order; anything but a list reads as none.
    static QList<ChatSocialLink> readSocialLinks(const Json* value);

    bool operator==(const ChatSocialLink&) const = default;

private:
    Fields fields_;
};
