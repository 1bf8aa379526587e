/*
 * Converts between calendar fields and a linear seconds count. The clock constructor fills real
 * local fields, while the double constructor peels off fixed-size units, largest first, so the
 * result of operator- reads as a duration rather than a date.
 */
#include "vesk/core/DateTime.h"

#include "vesk/core/String.h"

#include <cmath>
#include <cstdint>
#include <ctime>
#include <limits>

namespace Vesk {

namespace {
constexpr std::int64_t secondsPerYear = 31536000;
constexpr std::int64_t secondsPerMonth = 2592000;
constexpr std::int64_t secondsPerDay = 86400;

// Quotient of what is left, narrowed to an int field; the rest stays in `left`.
int take(std::int64_t& left, std::int64_t unit) {
    std::int64_t q = left / unit;
    // Uses the full quotient, before the clamping below, so the smaller units still get the true
    // remainder. Division truncates towards zero, so a negative count yields fields that are
    // negative or 0.
    left -= q * unit;
    if (q > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (q < std::numeric_limits<int>::lowest()) return std::numeric_limits<int>::lowest();
    return static_cast<int>(q);
}
} // namespace

DateTime::DateTime(std::chrono::system_clock::time_point when) {
    std::time_t t = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    localtime_r(&t, &local);
    // std::tm counts years from 1900 and months from 0.
    Year = local.tm_year + 1900;
    Month = local.tm_mon + 1;
    Day = local.tm_mday;
    Hour = local.tm_hour;
    Minute = local.tm_min;
    Second = local.tm_sec;
}

DateTime::DateTime(double totalSeconds) {
    // Beyond +-2^62 seconds the fields could not hold the result anyway.
    constexpr double limit = 4.6e18;
    // Converting NaN or an out-of-range double to an integer is undefined, so both are dealt with
    // before the cast.
    double clamped = std::isnan(totalSeconds) ? 0 : std::fmax(-limit, std::fmin(limit, totalSeconds));
    std::int64_t left = static_cast<std::int64_t>(clamped);
    // Units are fixed, so calendar dates come back regrouped: month 12, day 31 counts 12 * 30 + 31
    // = 391 days, which returns as 1 year, 0 months, 26 days.
    Year = take(left, secondsPerYear);
    Month = take(left, secondsPerMonth);
    Day = take(left, secondsPerDay);
    Hour = take(left, 3600);
    Minute = take(left, 60);
    Second = static_cast<int>(left);
}

double DateTime::TotalSeconds() const {
    // 64-bit sums: a real year already overflows 32 bits (2026 * 31536000 > 2^31).
    std::int64_t s = Year * secondsPerYear + Month * secondsPerMonth + Day * secondsPerDay +
                     std::int64_t{Hour} * 3600 + std::int64_t{Minute} * 60 + Second;
    return static_cast<double>(s);
}

bool DateTime::IsTheDayPassed(const DateTime& today) const {
    // The most significant differing field decides: from 31/12/2025 to 1/1/2026 the year settles
    // it, though day and month are smaller. Equal dates give false.
    if (today.Year != Year) return today.Year > Year;
    if (today.Month != Month) return today.Month > Month;
    return today.Day > Day;
}

DateTime DateTime::TimeUntilNextDay() const {
    // At 23:59:30 this leaves 86400 - 86370 = 30 seconds; at exactly midnight it leaves a full
    // day, returned as Hour 24.
    std::int64_t left = secondsPerDay - (std::int64_t{Hour} * 3600 + std::int64_t{Minute} * 60 + Second);
    DateTime out;
    out.Hour = take(left, 3600);
    out.Minute = take(left, 60);
    out.Second = static_cast<int>(left);
    return out;
}

std::string DateTime::ToString() const {
    return String::format("{0}/{1}/{2}/{3}:{4}:{5}", Day, Month, Year, Hour, Minute, Second);
}

} // namespace Vesk
