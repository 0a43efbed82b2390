#pragma once

#include <QString>

#include <chrono>
#include <functional>
#include <optional>

// The button of a short message at the bottom of the window.
struct SnackBarAction {
    QString label;
    std::function<void()> onPressed;
};

// A short message at the bottom of the window; a new one replaces the one shown.
struct SnackBarRequest {
    QString message;
    std::optional<SnackBarAction> action{};
    std::chrono::milliseconds duration{std::chrono::seconds(4)};
    // Stays until the user takes the action or dismisses it.
    bool persistent = false;
    // The message the snack tells about (copied, edited, a failed reaction): the bar keeps
    // clear of it while it is in sight. Empty for none.
    QString messageId{};
    // A second button beside the first (a Discard beside a Send again).
    std::optional<SnackBarAction> secondAction{};
};
