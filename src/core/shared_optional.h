#pragma once

#include <memory>
#include <optional>
#include <utility>

// An optional value that copies share: a pointer wide while absent, one immutable copy when
// present. For large parts most records lack (a message's story action or file), so a long list
// does not carry their room in every row. Reads like std::optional and converts to it.
template <typename T>
class SharedOptional {
public:
    SharedOptional() = default;
    SharedOptional(std::nullopt_t) {}
    SharedOptional(T value) : value_(std::make_shared<const T>(std::move(value))) {}
    SharedOptional(const std::optional<T>& value)
        : value_(value ? std::make_shared<const T>(*value) : nullptr) {}
    SharedOptional(std::optional<T>&& value)
        : value_(value ? std::make_shared<const T>(std::move(*value)) : nullptr) {}

    bool has_value() const { return value_ != nullptr; }
    explicit operator bool() const { return has_value(); }
    // Like std::optional's, only on a present value.
    const T& operator*() const { return *value_; }
    const T* operator->() const { return value_.get(); }
    const T& value() const
    {
        if (!value_)
            throw std::bad_optional_access();
        return *value_;
    }
    T value_or(T fallback) const { return value_ ? *value_ : std::move(fallback); }
    void reset() { value_.reset(); }

    operator std::optional<T>() const { return value_ ? std::optional<T>(*value_) : std::nullopt; }

    bool operator==(const SharedOptional& other) const
    {
        if (value_ == other.value_)
            return true;
        return value_ && other.value_ && *value_ == *other.value_;
    }
    bool operator==(std::nullopt_t) const { return !value_; }

private:
    std::shared_ptr<const T> value_;
};
