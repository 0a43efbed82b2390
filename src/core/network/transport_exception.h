#pragma once

#include <exception>

#include "core/app_exception.h"

// The HTTP layer's own failure: no reply with a status arrived (refused, timed out, dropped).
class TransportException : public AppException {
public:
    explicit TransportException(QString message, bool outcomeUnknown = false)
        : AppException(std::move(message)), outcomeUnknown_(outcomeUnknown) {}
    // The request went out and no answer came back: the server may well have handled it.
    bool outcomeUnknown() const { return outcomeUnknown_; }
    // `failure` is one of these whose request may have been handled.
    static bool leftOutcomeUnknown(const std::exception_ptr& failure)
    {
        try {
            std::rethrow_exception(failure);
        } catch (const TransportException& e) {
            return e.outcomeUnknown();
        } catch (...) {
            return false;
        }
    }

private:
    bool outcomeUnknown_;
};
