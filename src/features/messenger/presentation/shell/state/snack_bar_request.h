#pragma once

#include <QString>

#include <chrono>
#include <functional>
#include <optional>
#include <utility>

#include "translations/app_translations.h"

// The button of a short message at the bottom of the window.
struct SnackBarAction {
    QString label;
    std::function<void()> onPressed;
    // The label's key in the string tables, read again when the language changes; empty for
    // a label of its own.
    QString labelKey{};

    static SnackBarAction fromTable(const QString& key, std::function<void()> onPressed)
    {
        return SnackBarAction{AppTranslations::text(key), std::move(onPressed), key};
    }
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
    // The message's key in the string tables, with its parameters, read again when the
    // language changes; empty for a text of its own.
    QString messageKey{};
    TranslationParams messageParams{};
    // What a screen reader may read beyond the message (the whole path of a saved file);
    // empty for nothing more.
    QString detail{};

    static SnackBarRequest fromTable(const QString& key, TranslationParams params = {})
    {
        SnackBarRequest request{AppTranslations::text(key, params)};
        request.messageKey = key;
        request.messageParams = std::move(params);
        return request;
    }
};
