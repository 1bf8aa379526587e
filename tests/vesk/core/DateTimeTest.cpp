/*
 * Exercises a date type that converts between calendar fields and one count of seconds, with
 * 365-day years and 30-day months. Differences and the time left until midnight are expressed in
 * the same type, so their results are compared as dates too.
 */
#include "vesk/core/DateTime.h"

#include <gtest/gtest.h>

using Vesk::DateTime;

TEST(DateTime, TotalSecondsRoundTripsForRealDates) {
    // A real year: the seconds count no longer fits 32 bits.
    DateTime d(2026, 5, 20, 21, 30, 15);
    EXPECT_DOUBLE_EQ(d.TotalSeconds(),
                     2026.0 * 31536000 + 5 * 2592000 + 20 * 86400 + 21 * 3600 + 30 * 60 + 15);
    EXPECT_EQ(DateTime(d.TotalSeconds()), d);
    EXPECT_DOUBLE_EQ(d.TotalMinutes(), d.TotalSeconds() / 60);
    EXPECT_DOUBLE_EQ(d.TotalHour(), d.TotalSeconds() / 3600);
}

TEST(DateTime, SubtractionSplitsTheDifferenceIntoFields) {
    DateTime later(2027, 1, 2, 3, 0, 0), earlier(2026, 12, 30, 2, 59, 30);
    // 1 year - 11 months - 28 days + 0:0:30 in 365/30-day units
    DateTime diff = later - earlier;
    EXPECT_DOUBLE_EQ(diff.TotalSeconds(), later.TotalSeconds() - earlier.TotalSeconds());
    // In days this is 365 - 330 - 28 = 7, and 3:00:00 less 2:59:30 leaves the 30 seconds.
    EXPECT_EQ(diff, DateTime(0, 0, 7, 0, 0, 30));
    EXPECT_NE(diff, DateTime(0, 0, 7, 0, 0, 31));
}

TEST(DateTime, DayHasPassedOnlyOnceTodayIsALaterCalendarDay) {
    DateTime stored(2026, 5, 20, 23, 0, 0);
    // Day numbers alone would mislead: 1 June is later than 20 May although 1 < 20, and 25 April
    // is earlier although 25 > 20.
    struct Case {
        DateTime today;
        bool passed;
    } cases[] = {{{2026, 5, 20, 23, 59, 59}, false}, {{2026, 5, 21, 0, 0, 0}, true},
                 {{2026, 6, 1, 0, 0, 0}, true},      {{2027, 1, 1, 0, 0, 0}, true},
                 {{2026, 4, 25, 0, 0, 0}, false},    {{2025, 12, 31, 0, 0, 0}, false}};
    for (auto& c : cases)
        EXPECT_EQ(stored.IsTheDayPassed(c.today), c.passed) << c.today.ToString();
}

TEST(DateTime, TimeUntilNextDayCountsToMidnight) {
    EXPECT_EQ(DateTime(2026, 1, 1, 22, 30, 15).TimeUntilNextDay(), DateTime(0, 0, 0, 1, 29, 45));
    // At exactly midnight the whole day is still ahead, so the answer is 24 hours and not zero.
    EXPECT_EQ(DateTime(2026, 1, 1, 0, 0, 0).TimeUntilNextDay(), DateTime(0, 0, 0, 24, 0, 0));
}

TEST(DateTime, ToStringPutsTheDayFirst) {
    // Fields are written without leading zeros, so five past nine reads 9:5:0.
    EXPECT_EQ(DateTime(2026, 12, 22, 9, 5, 0).ToString(), "22/12/2026/9:5:0");
}
