/*
 * Splits a moment into calendar and clock fields at a given UTC offset, and renders such fields
 * through a letter pattern. The split works on whole microseconds with floored division, so
 * moments before 1970 still get clock fields counted forward from midnight. Two loops then turn
 * the day count into a year, a month and a day.
 */
#include "QMCore/support/Date.h"

#include "QMCore/support/Numbers.h"
#include "QMCore/support/Text.h"

#include <fmt/core.h>

#include <array>

namespace qm {
namespace {

constexpr std::int64_t microsecondsPerSecond = 1'000'000;
constexpr std::int64_t secondsPerDay = 86'400;
constexpr std::int64_t daysPer400Years = 146'097;

bool isLeap(int year) {
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int daysInYear(int year) {
    return isLeap(year) ? 366 : 365;
}

int daysInMonth(int year, int month) {
    constexpr std::array days{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeap(year) ? 29 : days.at(month - 1);
}

} // namespace

CivilTime CivilTime::of(Date date, int utcOffsetSeconds) {
    // Going to whole microseconds before any split lets a fraction that rounds up carry into the
    // second, the minute and even the date.
    const std::int64_t microseconds = roundedInt((date.since1970 + utcOffsetSeconds) * microsecondsPerSecond);
    const std::int64_t seconds = floorDivide(microseconds, microsecondsPerSecond);
    const std::int64_t days = floorDivide(seconds, secondsPerDay);
    const auto ofDay = static_cast<int>(floorModulo(seconds, secondsPerDay));

    // The calendar repeats every 400 years, so starting from the right cycle bounds the year loop.
    // Day -1 gives year 1570 and day 146,097, which the loops bring to 31 December 1969.
    CivilTime time{.year = 1970 + 400 * static_cast<int>(floorDivide(days, daysPer400Years)),
                   .day = 1 + static_cast<int>(floorModulo(days, daysPer400Years)),
                   .hour = ofDay / 3600,
                   .minute = ofDay / 60 % 60,
                   .second = ofDay % 60,
                   .microsecond = static_cast<int>(floorModulo(microseconds, microsecondsPerSecond)),
                   .utcOffsetSeconds = utcOffsetSeconds};
    // Days count from 1, so day 365 of a common year stays in it and day 366 becomes day 1 of the
    // next.
    while (time.day > daysInYear(time.year))
        time.day -= daysInYear(time.year++);
    while (time.day > daysInMonth(time.year, time.month))
        time.day -= daysInMonth(time.year, time.month++);
    return time;
}

double CivilTime::secondsOfDay() const {
    return hour * 3600 + minute * 60 + second + static_cast<double>(microsecond) / microsecondsPerSecond;
}

std::string CivilTime::format(std::string_view pattern) const {
    // Milliseconds are cut, not rounded: 999,900 microseconds show as 999.
    const std::array<std::pair<std::string_view, int>, 7> fields{{{"yyyy", year},
                                                                  {"MM", month},
                                                                  {"dd", day},
                                                                  {"HH", hour},
                                                                  {"mm", minute},
                                                                  {"ss", second},
                                                                  {"SSS", microsecond / 1000}}};
    std::string text(pattern);
    // The letter count is also the padded width, so 7 under "SSS" becomes "007". The digits put in
    // contain no letters for a later field to match.
    for (const auto& [letters, number] : fields)
        text = replaceAll(text, letters, fmt::format("{:0{}}", number, letters.size()));
    return text;
}

} // namespace qm
