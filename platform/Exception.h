#pragma once
// Base of every error the program raises: a message and nothing else.
// Messages are Windows-1252 byte strings, like every text below app/.

#include <exception>
#include <string>
#include <utility>

class Exception : public std::exception {
public:
    explicit Exception(std::string message) : message_(std::move(message)) {}
    const std::string& Message() const noexcept { return message_; }
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

// A text that is not a number under the current format settings.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// An operation called in a state that does not allow it.
class EInvalidOperation : public Exception {
public:
    using Exception::Exception;
};

// A file that cannot be created, written or replaced; Error() is the
// system's errno when one is known, else 0.
class EFileError : public Exception {
public:
    explicit EFileError(std::string message, int error = 0) : Exception(std::move(message)), error_(error) {}
    int Error() const noexcept { return error_; }

private:
    int error_;
};

// Replaces the first "%s" of a message pattern by an argument.
std::string FormatMessage(const std::string& pattern, const std::string& argument);
