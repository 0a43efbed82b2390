#pragma once

#include <QString>

#include "core/json.h"

// One call on a method channel: the method's name and its arguments (null when there are none).
struct DesktopMethodCall {
    QString method;
    Json arguments;

    bool operator==(const DesktopMethodCall& other) const
    {
        return method == other.method && arguments == other.arguments;
    }
};
