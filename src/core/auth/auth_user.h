/*
 * Identifies a user; email and picture stay absent when the JSON lacks them or holds null.
 */
#pragma once

#include "core/json.h"

#include <QString>

#include <optional>

struct AuthUser {
    QString userId;
    QString userName;
    std::optional<QString> userEmail;
    std::optional<QString> userPicture;

    static AuthUser fromJson(const Json& json);
    Json toJson() const;
    bool operator==(const AuthUser&) const = default;
};
