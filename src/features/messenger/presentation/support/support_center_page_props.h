#pragma once

#include <QString>

// The support centre takes only the look and the session token; it runs its own client.
struct SupportCenterPageProps {
    bool isDark = false;
    // Empty without a session.
    QString token;
    // Whose session the token is (the viewer's user id).
    QString accountId;
};
