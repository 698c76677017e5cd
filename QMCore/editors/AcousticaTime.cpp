/*
 * Turns the time texts that Acoustica shows into seconds. `seconds` tries the stated format first
 * and then goes by the text's shape; `parse` does the work for a single format. Clock-like texts
 * are split into four numbers and counted as frames of a `Timecode`, while sample counts are
 * divided by the sample rate.
 */
#include "QMCore/editors/AcousticaTime.h"

#include "QMCore/model/Timecode.h"
#include "QMCore/support/Numbers.h"
#include "QMCore/support/Regex.h"
#include "QMCore/support/Text.h"
#include "QMCore/support/Unicode.h"

#include <fmt/core.h>

#include <algorithm>
#include <array>

namespace qm {

namespace {

using enum AcousticaTimeFormat::Kind;

// `fromTitle` searches this table by `name`, so a format can be found only if it has a row here,
// and two rows with the same name would hide the second.
constexpr AcousticaTimeFormat allFormats[] = {{smpte, FrameRate::fps23976},
                                              {smpte, FrameRate::fps24},
                                              {smpte, FrameRate::fps25},
                                              {smpte, {.nominal = 30, .pulled = true, .dropFrame = true}},
                                              {smpte, {.nominal = 30, .pulled = true}},
                                              {smpte, {.nominal = 30}},
                                              {hms},
                                              {natural},
                                              {barBeatTick},
                                              {samples},
                                              {subRip},
                                              {edius}};

// A pulled rate runs slower by 1.001, so 30 frames at a pulled 30 last 1.001 seconds.
double secondsOfFrames(std::int64_t frames, FrameRate rate) {
    return static_cast<double>(frames) * (rate.pulled ? 1.001 : 1.0) / static_cast<double>(rate.nominal);
}

/// Hours, minutes, seconds and what lies below them, which needn't be frames. Hours that are left out are 0.
std::optional<Timecode> fields(const Regex& shape, std::string_view text) {
    const auto found = shape.wholeMatch(text);
    if (!found)
        return std::nullopt;
    std::array<std::int64_t, 4> numbers{};
    for (std::size_t index = 0; index < numbers.size(); ++index) {
        // Group 0 is the whole match, so the fields start at 1. Each shape must therefore have
        // four groups, in the order of hours, minutes, seconds and the rest.
        const auto number = parseInt(found->groups[index + 1].value_or("0"));
        if (!number)
            return std::nullopt;
        numbers[index] = *number;
    }
    return Timecode{numbers[0], numbers[1], numbers[2], numbers[3]};
}

std::optional<double> clockSeconds(const Regex& shape, std::string_view text) {
    // Milliseconds are treated as frames at 1000 per second: "0:00:01:500" is frame 1500, which is
    // 1.5 seconds.
    constexpr FrameRate milliseconds{.nominal = 1000};
    const auto time = fields(shape, text);
    const auto count = time ? time->checkedFrameIndex(milliseconds) : std::nullopt;
    return count ? std::optional(secondsOfFrames(*count, milliseconds)) : std::nullopt;
}

std::optional<double> timecodeSeconds(std::string_view text, FrameRate rate) {
    static const Regex shape(R"((\d+):(\d{2}):(\d{2})[:;.](\d{2}))");
    const auto time = fields(shape, text);
    // The shape admits any two digits, so the frame number is checked against the rate. At 25
    // frames per second "00:00:01:24" is frame 49, or 1.96 seconds, and "00:00:01:25" is refused.
    const auto count = time && time->frames < rate.nominal ? time->checkedFrameIndex(rate) : std::nullopt;
    return count ? std::optional(secondsOfFrames(*count, rate)) : std::nullopt;
}

/// The digits may be grouped as in any locale.
std::optional<double> sampleSeconds(std::string_view text, std::int64_t sampleRate) {
    std::u32string digits = codePoints(text);
    // Tested before the separators go, so a text that starts with a sign or a separator is no
    // sample count. The rate is about to be a divisor and must be at least 1.
    if (digits.empty() || !isNumber(digits.front()) || sampleRate < 1)
        return std::nullopt;
    // "48,000", "48.000" and "48 000" all become 48000, which is one second at a rate of 48000.
    std::erase_if(digits, [](char32_t c) { return isBlank(c) || isLineBreak(c) || c == ',' || c == '.' || c == '\''; });
    const auto count = parseInt(utf8(digits));
    return count ? std::optional(static_cast<double>(*count) / static_cast<double>(sampleRate)) : std::nullopt;
}

} // namespace

std::optional<AcousticaTimeFormat> AcousticaTimeFormat::fromTitle(std::string_view title) {
    const auto* found = std::ranges::find(allFormats, trimSpaces(title), &AcousticaTimeFormat::name);
    return found == std::end(allFormats) ? std::nullopt : std::optional(*found);
}

std::string AcousticaTimeFormat::name() const {
    switch (kind) {
    case hms:
        return "H:M:S:MS";
    case natural:
        return "Natural";
    case barBeatTick:
        return "Bar:Beat:Tick";
    case samples:
        return "Samples";
    case subRip:
        return "SubRip";
    case edius:
        return "Edius";
    case smpte:
        break;
    }
    if (!rate.pulled)
        return fmt::format("SMPTE {}", rate.nominal);
    // The table's only pulled rates are 23.98 and the two forms of 29.97, so whatever isn't 24
    // here is told apart by drop frame alone.
    if (rate.nominal == 24)
        return "SMPTE 23.98";
    return rate.dropFrame ? "SMPTE 29.97d" : "SMPTE 29.97n";
}

double AcousticaTimeFormat::step(std::int64_t sampleRate) const {
    if (kind == samples)
        return 1 / static_cast<double>(std::max<std::int64_t>(sampleRate, 1));
    // One unit plus half a millisecond: 0.0405 at 25 frames per second, and 0.0015 for formats
    // that show milliseconds.
    return kind == smpte ? secondsOfFrames(1, rate) + 0.0005 : 0.0015;
}

namespace AcousticaTime {

std::string Problem::description() const {
    if (kind == Kind::unreadable)
        return fmt::format("\"{}\" isn't a time Quillmar can read", text);
    return "Acoustica shows Bar:Beat:Tick, which needs the document's tempo (not readable): any other time format "
           "works";
}

Result<double, Problem> seconds(std::string_view text, std::optional<AcousticaTimeFormat> format,
                                std::int64_t sampleRate) {
    const std::string trimmed = trimSpacesAndNewlines(text);
    // A text that doesn't fit the stated format isn't an error yet; it goes on to the tests by
    // shape.
    if (const auto parsed = format ? parse(trimmed, *format, sampleRate) : std::nullopt)
        return *parsed;
    // Three bare numbers fit none of the shapes below, so this test only decides which problem is
    // reported.
    static const Regex barsAndBeats(R"(\d+:\d+:\d+)");
    if (barsAndBeats.wholeMatch(trimmed))
        return failWith(Problem{Problem::Kind::needsTempo});
    // The mark before the milliseconds tells the first three apart. SMPTE is left out because the
    // text doesn't reveal its frame rate.
    for (const auto fallback : {hms, subRip, edius, natural, samples})
        if (const auto parsed = parse(trimmed, {fallback}, sampleRate))
            return *parsed;
    return failWith(Problem{Problem::Kind::unreadable, trimmed});
}

std::optional<double> parse(std::string_view text, AcousticaTimeFormat format, std::int64_t sampleRate) {
    static const Regex hmsShape(R"((\d+):(\d{2}):(\d{2}):(\d{3}))");
    static const Regex subRipShape(R"((\d+):(\d{2}):(\d{2}),(\d{3}))");
    static const Regex ediusShape(R"((\d+):(\d{2}):(\d{2})\.(\d{3}))");
    // Hours may be missing: "2m 05s:250" gives 125.25 seconds.
    static const Regex naturalShape(R"((?:(\d+)h )?(\d+)m (\d{2})s:(\d{3}))");
    switch (format.kind) {
    case smpte:
        return timecodeSeconds(text, format.rate);
    case hms:
        return clockSeconds(hmsShape, text);
    case natural:
        return clockSeconds(naturalShape, text);
    case samples:
        return sampleSeconds(text, sampleRate);
    case subRip:
        return clockSeconds(subRipShape, text);
    case edius:
        return clockSeconds(ediusShape, text);
    // Without a tempo there is no answer, so `seconds` falls through to its own test for this
    // shape.
    case barBeatTick:
        break;
    }
    return std::nullopt;
}

} // namespace AcousticaTime

} // namespace qm
