#include "media_access_gate.h"

#include <QtGlobal>

// A desktop session without a sandbox has no per-application gate: every program may open the
// cameras and microphones that the user can, so there is nothing to read or to ask for.
MediaAccessGate::Authorization MediaAccessGate::authorizationStatus(MediaType type) const
{
    Q_UNUSED(type);
    return Authorization::authorized;
}

void MediaAccessGate::requestAccess(MediaType type, std::function<void(bool granted)> done)
{
    Q_UNUSED(type);
    done(true);
}
