#pragma once

#include "core/app_exception.h"

// A channel exchange that failed: bytes that do not decode, or a reply of an unexpected shape.
class DesktopChannelException : public AppException {
public:
    using AppException::AppException;
};
