/*
 * Holds either a value or an error text: the constructor chosen decides which, and ok() tells them
 * apart by whether the optional is filled.
 */
#pragma once
// A value or the one-line reason there is none. Readers of outside bytes return this instead of throwing.

#include <cassert>
#include <optional>
#include <string>
#include <utility>

namespace nrbf {

struct Error {
    std::string message;
};

template <class T>
class Result {
public:
    // Both constructors are implicit, so a function can return a T or an Error as it is.
    Result(T value) : value_(std::move(value)) {}
    Result(Error error) : error_(std::move(error.message)) {}

    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }
    const std::string& error() const { return error_; }
    // Callers have to check ok() first; with NDEBUG defined the assert is gone.
    T& value() & {
        assert(ok() && "check ok() before taking the value");
        return *value_;
    }
    const T& value() const& {
        assert(ok() && "check ok() before taking the value");
        return *value_;
    }
    T&& value() && {
        assert(ok() && "check ok() before taking the value");
        return std::move(*value_);
    }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

private:
    std::optional<T> value_;
    std::string error_;
};

}  // namespace nrbf
