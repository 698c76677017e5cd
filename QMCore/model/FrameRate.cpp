/*
 * Matches a number, a log text or a scripting name against one table of known rates and builds a
 * FrameRate from the row it finds. The row supplies the nominal rate and whether it is pulled,
 * while drop-frame comes from the text. A rate that isn't in the table gives nullopt.
 */
#include "QMCore/model/FrameRate.h"

#include "QMCore/support/Collections.h"
#include "QMCore/support/Text.h"
#include "QMCore/support/Unicode.h"

#include <array>
#include <cmath>

namespace qm {
namespace {

struct KnownRate {
    double fps;
    std::string_view logName;
    std::string_view scriptingDigits;
    std::int64_t nominal;
    bool pulled;
};

constexpr std::array<KnownRate, 13> knownRates{{
    {23.976, "23.976", "23976", 24, true},
    {24, "24", "24", 24, false},
    {25, "25", "25", 25, false},
    {29.97, "29.97", "2997", 30, true},
    {30, "30", "30", 30, false},
    {47.952, "47.952", "47952", 48, true},
    {48, "48", "48", 48, false},
    {50, "50", "50", 50, false},
    {59.94, "59.94", "5994", 60, true},
    {60, "60", "60", 60, false},
    {100, "100", "100", 100, false},
    {119.88, "119.88", "11988", 120, true},
    {120, "120", "120", 120, false},
}};

template <class Test>
std::optional<FrameRate> knownRate(Test test, bool dropFrame) {
    const KnownRate* known = firstWhere(knownRates, test);
    if (!known)
        return std::nullopt;
    return FrameRate{.nominal = known->nominal, .pulled = known->pulled, .dropFrame = dropFrame};
}

// Keeps what comes before the first character that is neither a number nor a dot: "29.97 Drop
// Frame" gives "29.97".
std::string leadingNumber(std::string_view text) {
    std::u32string points = codePoints(text);
    points.erase(std::ranges::find_if(points, [](char32_t point) { return !isNumber(point) && point != U'.'; }),
                 points.end());
    return utf8(points);
}

} // namespace

std::optional<FrameRate> FrameRate::fromFps(double fps) {
    // The closest rows, 23.976 and 24, are 0.024 apart, so with this tolerance no number can match
    // two. 23.98 finds 23.976.
    return knownRate([&](const KnownRate& known) { return std::abs(known.fps - fps) < 0.01; }, false);
}

std::optional<FrameRate> FrameRate::fromTrace(std::string_view text) {
    const std::string number = leadingNumber(trimSpaces(text));
    // The number is compared as text, so it must be written just as in the table: "24.00" doesn't
    // match "24".
    return knownRate([&](const KnownRate& known) { return known.logName == number; },
                     contains(lowercased(text), "drop"));
}

std::optional<FrameRate> FrameRate::fromPTSL(std::string_view name) {
    constexpr std::string_view marker = "_Fps";
    const std::size_t found = name.find(marker);
    if (found == std::string_view::npos || !(name.starts_with("STCR") || name.starts_with("SSTCR")))
        return std::nullopt;
    // For "STCR_Fps2997Drop" this is "2997Drop", which splits into the digits "2997" and the drop
    // mark.
    const std::string_view rest = name.substr(found + marker.size());
    const std::string digits = withoutSuffix(rest, "Drop");
    return knownRate([&](const KnownRate& known) { return known.scriptingDigits == digits; }, rest.ends_with("Drop"));
}

double FrameRate::frameSeconds() const {
    // A pulled rate of 30 gives 1001 / 30000, about 0.033367 s; an unpulled 25 gives 1000 / 25000
    // = 0.04 s.
    return (pulled ? 1001.0 : 1000.0) / (static_cast<double>(nominal) * 1000);
}

std::optional<std::int64_t> FrameRate::dropPerMinute() const {
    if (!dropFrame || nominal % 30 != 0)
        return std::nullopt;
    // Gives 2 for a nominal 30, 4 for 60 and 8 for 120.
    return nominal / 15;
}

} // namespace qm
