/*
 * Turns text into numbers and back, and does 64-bit integer arithmetic that reports overflow or
 * stops at a limit instead of wrapping. Parsing runs through one template, on which the finite and
 * the three-piece time forms build. The saturating operations call their checked counterparts and
 * choose a limit when no value comes back. No state is kept between calls.
 */
#include "QMCore/support/Numbers.h"

#include <fmt/core.h>

#include <charconv>
#include <cmath>
#include <limits>

namespace qm {
namespace {

constexpr std::int64_t lowest = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t highest = std::numeric_limits<std::int64_t>::max();

template <class Number>
std::optional<Number> parseWhole(std::string_view text) {
    // std::from_chars accepts a minus but no plus, so one plus is dropped here. "+5" gives 5,
    // while "+-5" keeps its plus and is refused.
    if (text.starts_with('+') && !text.starts_with("+-"))
        text.remove_prefix(1);
    Number number{};
    const char* const end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, number);
    // Empty text and overflow set the error; a tail, as in "12x", leaves stop short of end.
    return error == std::errc() && stop == end ? std::optional(number) : std::nullopt;
}

} // namespace

std::optional<std::int64_t> parseInt(std::string_view text) {
    return parseWhole<std::int64_t>(text);
}

std::optional<double> parseDouble(std::string_view text) {
    return parseWhole<double>(text);
}

std::optional<double> parseFinite(std::string_view text) {
    const auto number = parseDouble(text);
    return number && std::isfinite(*number) ? number : std::nullopt;
}

std::optional<double> parseHoursMinutesSeconds(const std::vector<std::string>& pieces) {
    if (pieces.size() != 3)
        return std::nullopt;
    const auto hours = parseFinite(pieces[0]);
    const auto minutes = parseFinite(pieces[1]);
    const auto seconds = parseFinite(pieces[2]);
    if (!hours || !minutes || !seconds)
        return std::nullopt;
    const double total = *hours * 3600 + *minutes * 60 + *seconds;
    // Finite pieces can still overflow here: 1e308 hours times 3600 is infinite.
    return std::isfinite(total) ? std::optional(total) : std::nullopt;
}

std::string doubleText(double value) {
    std::string text = fmt::format("{}", value);
    // 5.0 is formatted as "5" and gains ".0"; "1e+20", "nan" and "inf" hold other characters and
    // stay as they are.
    if (text.find_first_not_of("-0123456789") == std::string::npos)
        text += ".0";
    return text;
}

std::optional<std::int64_t> checkedAdd(std::int64_t a, std::int64_t b) {
    std::int64_t sum = 0;
    return __builtin_add_overflow(a, b, &sum) ? std::nullopt : std::optional(sum);
}

std::optional<std::int64_t> checkedSubtract(std::int64_t a, std::int64_t b) {
    std::int64_t difference = 0;
    return __builtin_sub_overflow(a, b, &difference) ? std::nullopt : std::optional(difference);
}

std::optional<std::int64_t> checkedMultiply(std::int64_t a, std::int64_t b) {
    std::int64_t product = 0;
    return __builtin_mul_overflow(a, b, &product) ? std::nullopt : std::optional(product);
}

std::int64_t saturatingAdd(std::int64_t a, std::int64_t b) {
    // A sum overflows only when both operands have the same sign, so b's sign tells which limit
    // was passed.
    return checkedAdd(a, b).value_or(b < 0 ? lowest : highest);
}

std::int64_t saturatingSubtract(std::int64_t a, std::int64_t b) {
    // A difference overflows only when the signs differ: taking away a negative b passes the
    // highest value.
    return checkedSubtract(a, b).value_or(b < 0 ? highest : lowest);
}

std::int64_t saturatingMultiply(std::int64_t a, std::int64_t b) {
    return checkedMultiply(a, b).value_or((a < 0) != (b < 0) ? lowest : highest);
}

std::optional<std::int64_t> checkedInt(double value) {
    constexpr double limit = 0x1p63;
    // NaN fails both comparisons, so the negated test refuses it too. The upper bound is exclusive
    // because 2^63 is one more than an int64 holds, and casting it would be undefined.
    if (!(value >= -limit && value < limit))
        return std::nullopt;
    return static_cast<std::int64_t>(value);
}

std::int64_t saturatingInt(double value) {
    // NaN is caught first, since it isn't below 0 and would otherwise give the highest value.
    return std::isnan(value) ? 0 : checkedInt(value).value_or(value < 0 ? lowest : highest);
}

std::int64_t roundedInt(double value) {
    return saturatingInt(std::round(value));
}

std::int64_t floorDivide(std::int64_t value, std::int64_t divisor) {
    // C++ division cuts towards zero: -7 / 2 is -3 with remainder -1, so one is taken off to give
    // -4. floorModulo then gives -1 + 2 = 1, and -4 * 2 + 1 is -7 again.
    return value / divisor - (value % divisor < 0 ? 1 : 0);
}

std::int64_t floorModulo(std::int64_t value, std::int64_t divisor) {
    const std::int64_t remainder = value % divisor;
    return remainder < 0 ? remainder + divisor : remainder;
}

double atLeast(double value, double lower) {
    return value > lower ? value : lower;
}

double clamped(double value, double lower, double upper) {
    const double raised = atLeast(value, lower);
    return raised > upper ? upper : raised;
}

} // namespace qm
