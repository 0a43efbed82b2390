#pragma once

#include <QString>

// One audio or camera device the workspace can offer: an identifier and what the user reads.
struct WorkspaceDevice {
    QString id;
    QString label;

    bool operator==(const WorkspaceDevice&) const = default;
};
