#pragma once

#include "core/app_exception.h"

// A preferences or credential store that could not be read or written.
class StorageException : public AppException {
public:
    using AppException::AppException;
};
