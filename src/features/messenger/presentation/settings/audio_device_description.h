#pragma once

#include <QString>

// One microphone, speaker or camera that can be chosen.
struct AudioDeviceDescription {
    QString id;
    QString label;
    bool operator==(const AudioDeviceDescription&) const = default;
};
