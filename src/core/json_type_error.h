#pragma once

#include <stdexcept>

// A nested object or list of the wrong JSON type in a server reply or stored record.
class JsonTypeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
