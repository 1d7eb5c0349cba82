// Dates and times as the class library counts them: days since 30 December
// 1899 with the time of day as the fraction, and the days that do not exist.

#include <SysUtils.h>

#include <gtest/gtest.h>

#include <string>

// Checks that dates and times turn into day numbers and back without loss, and that impossible
// ones raise EConvertError. Fixed cases pin known day numbers, a walk over four centuries checks
// that the days follow each other without a gap, and the last test covers the fraction, including
// values before day 0 and rounding at midnight.
TEST(DateTime, DaysAreCountedFromTheLastDaysOf1899)
{
    const struct {
        unsigned short year, month, day;
        double expected;
    } cases[] = {
        {1899, 12, 30, 0},     {1899, 12, 31, 1},     {1900, 1, 1, 2},       {1900, 3, 1, 61},
        {2000, 1, 1, 36526},   {2000, 2, 29, 36585},  {2024, 3, 5, 45356},   {1, 1, 1, -693593},
        {9999, 12, 31, 2958465}, {1899, 12, 29, -1},  {1600, 3, 1, -109511},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month) + "-" + std::to_string(c.day));
        EXPECT_EQ(EncodeDate(c.year, c.month, c.day), c.expected);
        // For 29 December 1899, day -1, the value decoded is -1.75. Adding 0.75 instead would give
        // -0.25, which belongs to day 0.
        unsigned short y = 0, m = 0, d = 0;
        // 18:00 that day: before day 0 the fraction goes the other way.
        DecodeDate(c.expected < 0 ? c.expected - 0.75 : c.expected + 0.75, y, m, d);
        EXPECT_EQ(y, c.year);
        EXPECT_EQ(m, c.month);
        EXPECT_EQ(d, c.day);
    }
}

TEST(DateTime, EveryDayOfFourCenturiesComesBackAsItWent)
{
    // The day before the first one tried, so that 1 January 1800 is checked like the others.
    double previous = EncodeDate(1799, 12, 31);
    for (unsigned short year = 1800; year < 2200; ++year)
        for (unsigned short month = 1; month <= 12; ++month)
            for (unsigned short day = 1; day <= 31; ++day) {
                double value = 0;
                try {
                    value = EncodeDate(year, month, day);
                } catch (const EConvertError&) {
                    // Skips days such as 30 February. If a real day were refused, the next one
                    // would be previous + 2 and fail; if a false day were accepted, its number
                    // would break the sequence.
                    continue;
                }
                ASSERT_EQ(value, previous + 1) << year << "-" << month << "-" << day;
                previous = value;
                unsigned short y = 0, m = 0, d = 0;
                DecodeDate(value, y, m, d);
                ASSERT_TRUE(y == year && m == month && d == day) << year << "-" << month << "-" << day;
            }
}

TEST(DateTime, DaysAndTimesThatDoNotExistAreRefused)
{
    EXPECT_THROW(EncodeDate(2023, 2, 29), EConvertError);
    // 1900 is divisible by 100 but not by 400, so it is no leap year; 2000 is divisible by 400 and
    // is one.
    EXPECT_THROW(EncodeDate(1900, 2, 29), EConvertError);
    EXPECT_NO_THROW(EncodeDate(2000, 2, 29));
    EXPECT_THROW(EncodeDate(2024, 4, 31), EConvertError);
    EXPECT_THROW(EncodeDate(2024, 13, 1), EConvertError);
    // Years run from 1 to 9999; this and the next line lie just outside.
    EXPECT_THROW(EncodeDate(0, 1, 1), EConvertError);
    EXPECT_THROW(EncodeDate(10000, 1, 1), EConvertError);
    EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
    EXPECT_THROW(EncodeTime(0, 60, 0, 0), EConvertError);
    EXPECT_THROW(EncodeTime(0, 0, 0, 1000), EConvertError);
}

TEST(DateTime, TheTimeOfDayIsTheFraction)
{
    EXPECT_DOUBLE_EQ(EncodeTime(12, 0, 0, 0), 0.5);
    EXPECT_DOUBLE_EQ(EncodeTime(6, 0, 0, 0), 0.25);
    EXPECT_DOUBLE_EQ(EncodeTime(0, 0, 1, 0), 1.0 / 86400);
    const struct {
        double value;
        unsigned short hour, min, sec, msec;
    } cases[] = {
        {45356.5, 12, 0, 0, 0}, {45356 + EncodeTime(14, 30, 15, 250), 14, 30, 15, 250},
        // Before day 0 the fraction still counts from midnight.
        {-1.25, 6, 0, 0, 0},
        // Just short of midnight rounds to the next day's start.
        {0.9999999999, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // Starts with impossible values, so a field that DecodeTime failed to set could not pass
        // for an expected 0.
        unsigned short h = 99, m = 99, s = 99, ms = 999;
        DecodeTime(c.value, h, m, s, ms);
        EXPECT_EQ(h, c.hour);
        EXPECT_EQ(m, c.min);
        EXPECT_EQ(s, c.sec);
        EXPECT_EQ(ms, c.msec);
    }
    unsigned short y = 0, mo = 0, d = 0;
    // The whole part, -1, gives the day, 29 December, and the fraction 0.25 gives 06:00 on it.
    DecodeDate(-1.25, y, mo, d);
    EXPECT_EQ(d, 29);
    // The value is less than a hundredth of a millisecond short of midnight. DecodeTime rounds it
    // to 00:00, so the date must move on too, or the two together would be a day early.
    DecodeDate(0.9999999999, y, mo, d);
    EXPECT_EQ(d, 31) << "the day the rounded time falls on";
}
