#pragma once

#include <compare>
#include <string>
#include <string_view>

namespace qm {

/// A moment on the wall clock. Spans, and moments on the uptime clock, are plain seconds in a double.
struct Date {
    double since1970 = 0;

    /// Stored records count from the start of 2001, UTC.
    static constexpr double referenceOffset = 978'307'200;
    static constexpr Date fromSince2001(double seconds) { return {seconds + referenceOffset}; }
    constexpr double since2001() const { return since1970 - referenceOffset; }

    constexpr Date operator+(double seconds) const { return {since1970 + seconds}; }
    constexpr Date operator-(double seconds) const { return {since1970 - seconds}; }
    constexpr double operator-(Date earlier) const { return since1970 - earlier.since1970; }
    auto operator<=>(const Date&) const = default;
};

/// A moment as a calendar and a clock on the wall show it.
struct CivilTime {
    int year = 1970;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int microsecond = 0;
    int utcOffsetSeconds = 0;

    static CivilTime of(Date date, int utcOffsetSeconds);

    double secondsOfDay() const;
    /// Fills in yyyy, MM, dd, HH, mm, ss and SSS; everything else stands as it is.
    std::string format(std::string_view pattern) const;

    bool operator==(const CivilTime&) const = default;
};

} // namespace qm
