#pragma once

#include "core/json.h"

#include <QString>

#include <optional>

// A requester, an agent or the author of a reply.
class SupportUser {
public:
    SupportUser() = default;
    static SupportUser fromJson(const Json& object);
    // None for a value that is not a non-empty object, or names nobody (no id, names or picture).
    static std::optional<SupportUser> readNullable(const Json* value);

    qint64 id() const { return id_; }
    const QString& username() const { return username_; }
    const QString& fullname() const { return fullname_; }
    const QString& picture() const { return picture_; }
    // The full name, else the user name, else "Velmor user".
    QString displayName() const;

    bool operator==(const SupportUser&) const = default;

private:
    qint64 id_ = 0;
    QString username_;
    QString fullname_;
    QString picture_;
};
