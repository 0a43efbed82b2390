#pragma once

#include <QString>

// All the workspace hands the support centre.
struct SupportCenterProps {
    bool isDark = false;
    QString token;  // the session token; empty without a session

    bool operator==(const SupportCenterProps&) const = default;
};
