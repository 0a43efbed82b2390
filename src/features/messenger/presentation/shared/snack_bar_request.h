#pragma once

#include <QString>

#include <functional>
#include <optional>

// One short message at the bottom of the window. A message with an action stays until the
// action is taken or the bar is dismissed; one without goes after its duration.
struct SnackBarRequest {
    static constexpr int standardMs = 4000;
    static constexpr int settingsOpenedMs = 7000;
    static constexpr int permissionMs = 8000;

    QString message;
    int durationMs = standardMs;
    std::optional<QString> actionLabel;
    std::function<void()> onAction;

    bool persistent() const { return actionLabel.has_value(); }
};
