#pragma once

#include "core/app_exception.h"

// The one failure type of every server client; `message` is what screens show.
class AuthException : public AppException {
public:
    using AppException::AppException;
};
