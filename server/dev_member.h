#pragma once

#include "dev_json.h"

#include <QString>

// One member of the site.
struct DevMember {
    qint64 id = 0;
    QString userName;
    QString email;
    QString password;   // demo data, compared as given; never logged
    QString firstName;
    QString lastName;
    QString gender = QStringLiteral("1");
    QString phone;
    QString about;
    QString picture;    // server path of the avatar, e.g. "uploads/avatars/3.png"
    Json socialLinks = Json::array();
    bool online = false;
    qint64 lastSeenAt = 0;
    bool twoFactor = false;
    bool declinesCalls = false;  // picks up calls by themselves only to decline them
    QString twoFactorMethod = QStringLiteral("Authenticator app");

    QString fullName() const { return (firstName + QLatin1Char(' ') + lastName).trimmed(); }
    QString displayName() const { return fullName().isEmpty() ? userName : fullName(); }
};
