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

// ---- Dates and times ----------------------------------------------------------
// A moment as the class library counts it: whole days since 30 December 1899
// (midnight), the time of day as the fraction. Before that day the value is
// negative and the fraction still counts forward from midnight: -1.25 is
// 29 December 1899, 6:00.
using TDateTime = double;
using TDate = TDateTime;
using TTime = TDateTime;

// A text that does not convert, or a date or time that does not exist.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// Midnight of the day, for years 1 to 9999 of the proleptic Gregorian
// calendar. A day that does not exist raises EConvertError.
TDateTime EncodeDate(unsigned short year, unsigned short month, unsigned short day);
// The day of a moment (its time of day is ignored).
void DecodeDate(TDateTime dateTime, unsigned short& year, unsigned short& month, unsigned short& day);
// A time of day as a fraction of one day; hours 0 to 23, minutes and seconds
// 0 to 59, milliseconds 0 to 999, else EConvertError.
TDateTime EncodeTime(unsigned short hour, unsigned short min, unsigned short sec, unsigned short msec);
// The time of day of a moment, to the nearest millisecond.
void DecodeTime(TDateTime dateTime, unsigned short& hour, unsigned short& min, unsigned short& sec,
                unsigned short& msec);
