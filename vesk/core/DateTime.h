#pragma once
#include <chrono>
#include <string>

namespace Vesk {

/// A calendar date and time of day in six plain fields, with a simple seconds count (years of
/// 365 days, months of 30 days) for differences.
struct DateTime {
    int Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0;

    DateTime() = default;
    DateTime(int year, int month, int day, int hour, int minute, int second)
        : Year(year), Month(month), Day(day), Hour(hour), Minute(minute), Second(second) {}
    /// The local date and time of a system clock reading.
    DateTime(std::chrono::system_clock::time_point when);
    /// The inverse of TotalSeconds(): whole years, then months, days, hours, minutes, seconds.
    explicit DateTime(double totalSeconds);

    static DateTime Now() { return DateTime(std::chrono::system_clock::now()); }

    /// Year*31536000 + Month*2592000 + Day*86400 + Hour*3600 + Minute*60 + Second.
    double TotalSeconds() const;
    double TotalMinutes() const { return TotalSeconds() / 60; }
    double TotalHour() const { return TotalSeconds() / 3600; }
    /// True once the calendar day of this value lies before today's.
    bool IsTheDayPassed() const { return IsTheDayPassed(Now()); }
    bool IsTheDayPassed(const DateTime& today) const;
    /// Hours, minutes and seconds left from this value's time of day to midnight; other fields 0.
    DateTime TimeUntilNextDay() const;
    /// "Day/Month/Year/Hour:Minute:Second".
    std::string ToString() const;

    bool operator==(const DateTime&) const = default;
    DateTime operator-(const DateTime& other) const {
        return DateTime(TotalSeconds() - other.TotalSeconds());
    }
};

} // namespace Vesk
