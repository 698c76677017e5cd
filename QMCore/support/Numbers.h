#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Numbers are read and written without the C locale, which Qt sets to the user's. For printing, fmt::format is
// locale-free too.
namespace qm {

/// Decimal digits with an optional sign: no blanks, no tail, no overflow.
std::optional<std::int64_t> parseInt(std::string_view text);
/// The whole text as a number with an optional sign. "nan" and "inf" parse: check when it matters.
std::optional<double> parseDouble(std::string_view text);
/// As parseDouble, refusing NaN and the infinities.
std::optional<double> parseFinite(std::string_view text);
/// Hours, minutes and seconds, each a decimal number of any size (the seconds' often with a fraction), as seconds;
/// absent unless there are three, or when their sum isn't finite. Where the text is cut is the caller's: SpectraLayers'
/// log keeps empty pieces, ffmpeg's duration drops them.
std::optional<double> parseHoursMinutesSeconds(const std::vector<std::string>& pieces);

/// The shortest text that reads back as the same value, a whole number keeping its ".0".
std::string doubleText(double value);

std::optional<std::int64_t> checkedAdd(std::int64_t a, std::int64_t b);
std::optional<std::int64_t> checkedSubtract(std::int64_t a, std::int64_t b);
std::optional<std::int64_t> checkedMultiply(std::int64_t a, std::int64_t b);
std::int64_t saturatingAdd(std::int64_t a, std::int64_t b);
std::int64_t saturatingSubtract(std::int64_t a, std::int64_t b);
std::int64_t saturatingMultiply(std::int64_t a, std::int64_t b);

/// Cuts the fraction off; absent for NaN and for what doesn't fit.
std::optional<std::int64_t> checkedInt(double value);
/// Cuts the fraction off; NaN gives 0, and what doesn't fit the nearest limit.
std::int64_t saturatingInt(double value);
/// As saturatingInt, after rounding halves away from zero.
std::int64_t roundedInt(double value);

/// Division rounding down, and its remainder. The divisor must be positive.
std::int64_t floorDivide(std::int64_t value, std::int64_t divisor);
std::int64_t floorModulo(std::int64_t value, std::int64_t divisor);

/// Bounds that hold for NaN too: it gives the (lower) bound. With crossed bounds the upper one wins.
double atLeast(double value, double lower);
double clamped(double value, double lower, double upper);

} // namespace qm
