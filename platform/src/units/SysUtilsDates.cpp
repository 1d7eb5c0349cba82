// Dates and times as the class library counts them: days since 30 December
// 1899, the time of day as the fraction.

#include <SysUtils.h>

#include <cmath>
#include <string>

namespace {

// Days from 1 January 1970 to a day of the proleptic Gregorian calendar, and
// back (the civil-calendar arithmetic of eras of 400 years).
long long DaysFromCivil(long long y, unsigned m, unsigned d)
{
    y -= m <= 2 ? 1 : 0;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

void CivilFromDays(long long z, long long& y, unsigned& m, unsigned& d)
{
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = static_cast<long long>(yoe) + era * 400 + (m <= 2 ? 1 : 0);
}

bool IsLeapYear(unsigned year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

unsigned DaysInMonth(unsigned year, unsigned month)
{
    static constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// 30 December 1899, day 0.
const long long kEpoch = DaysFromCivil(1899, 12, 30);

constexpr double kMsPerDay = 86400000.0;

// The whole days of a moment (towards zero, as the class library splits it)
// and its time of day in milliseconds, carried into the day when it rounds up
// to midnight.
void Split(TDateTime value, long long& days, long long& ms)
{
    days = static_cast<long long>(std::trunc(value));
    ms = std::llround(std::fabs(value - static_cast<double>(days)) * kMsPerDay);
    if (ms >= static_cast<long long>(kMsPerDay)) {
        ms = 0;
        days += value < 0 ? -1 : 1;
    }
}

} // namespace

TDateTime EncodeDate(unsigned short year, unsigned short month, unsigned short day)
{
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
        throw EConvertError("Invalid argument to date encode: " + std::to_string(year) + "-" +
                            std::to_string(month) + "-" + std::to_string(day));
    return static_cast<double>(DaysFromCivil(year, month, day) - kEpoch);
}

void DecodeDate(TDateTime dateTime, unsigned short& year, unsigned short& month, unsigned short& day)
{
    if (!std::isfinite(dateTime) || std::fabs(dateTime) > 3.0e6) {
        year = month = day = 0;
        return;
    }
    long long days = 0, ms = 0;
    Split(dateTime, days, ms);
    long long y = 0;
    unsigned m = 0, d = 0;
    CivilFromDays(days + kEpoch, y, m, d);
    year = static_cast<unsigned short>(y);
    month = static_cast<unsigned short>(m);
    day = static_cast<unsigned short>(d);
}

TDateTime EncodeTime(unsigned short hour, unsigned short min, unsigned short sec, unsigned short msec)
{
    if (hour > 23 || min > 59 || sec > 59 || msec > 999)
        throw EConvertError("Invalid argument to time encode: " + std::to_string(hour) + ":" + std::to_string(min) +
                            ":" + std::to_string(sec) + "." + std::to_string(msec));
    return (((hour * 60.0 + min) * 60.0 + sec) * 1000.0 + msec) / kMsPerDay;
}

void DecodeTime(TDateTime dateTime, unsigned short& hour, unsigned short& min, unsigned short& sec,
                unsigned short& msec)
{
    long long days = 0, ms = 0;
    if (std::isfinite(dateTime))
        Split(dateTime, days, ms);
    hour = static_cast<unsigned short>(ms / 3600000);
    min = static_cast<unsigned short>(ms / 60000 % 60);
    sec = static_cast<unsigned short>(ms / 1000 % 60);
    msec = static_cast<unsigned short>(ms % 1000);
}
