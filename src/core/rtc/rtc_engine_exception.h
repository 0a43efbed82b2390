#pragma once

#include "core/app_exception.h"

// A refused engine operation; its message is what the call screen shows.
class RtcEngineException : public AppException {
public:
    using AppException::AppException;
};
