#pragma once

#include "core/app_exception.h"

// The one failure type of every server client; `message` is what screens show.
class AuthException : public AppException {
public:
    enum class Cause {
        refused,        // the server answered with a deliberate error envelope, or a local check failed
        unusableReply,  // a reply that could not be read, or the server failing (5xx)
    };

    explicit AuthException(QString message, Cause cause = Cause::refused)
        : AppException(std::move(message)), cause_(cause) {}

    Cause cause() const { return cause_; }
    bool refusedByServer() const { return cause_ == Cause::refused; }

private:
    Cause cause_;
};
