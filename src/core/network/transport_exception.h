#pragma once

#include "core/app_exception.h"

// The HTTP layer's own failure: no reply with a status arrived (refused, timed out, dropped).
class TransportException : public AppException {
public:
    using AppException::AppException;
};
