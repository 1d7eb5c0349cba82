#pragma once
// Exceptions of the class library.

#include <cstddef>
#include <exception>
#include <string>
#include <string_view>

// True when the two texts differ at most in the case of ASCII letters: the
// class library's names (components, classes, properties, colours, resources)
// and the layout format's identifiers compare this way. Other bytes compare
// as they are, whatever the locale.
inline bool SameText(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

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
