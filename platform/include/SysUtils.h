#pragma once
// Exceptions of the class library.

#include <exception>
#include <string>

// Base of every error the class library raises. The message is what the
// application's error box shows.
class Exception : public std::exception {
public:
    explicit Exception(std::string message) : FMessage(std::move(message)) {}

    const std::string& Message() const { return FMessage; }
    void SetMessage(std::string message) { FMessage = std::move(message); }
    const char* what() const noexcept override { return FMessage.c_str(); }

private:
    std::string FMessage;
};

// A property or method was used in a way the control does not allow.
class EInvalidOperation : public Exception {
public:
    using Exception::Exception;
};

// A value is out of the range a property accepts.
class ERangeError : public Exception {
public:
    using Exception::Exception;
};
