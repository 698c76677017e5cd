/*
 * Turns the text of RX's clock into seconds from the start of the tab. The text's shape picks the
 * parser, and Judge then holds the result against the tab and, where the text fits two units,
 * settles which is meant. Failures travel as Problem values, which description puts into words. A
 * timecode also needs a frame rate, taken from the label beside the clock or else from the
 * preferences.
 */
#include "QMCore/rx/RXTime.h"

#include "QMCore/model/EditorClock.h"
#include "QMCore/model/Timecode.h"
#include "QMCore/support/Numbers.h"
#include "QMCore/support/RawValue.h"
#include "QMCore/support/Regex.h"
#include "QMCore/support/Text.h"
#include "QMCore/support/Unicode.h"
#include "QMCore/support/Variant.h"

#include <fmt/core.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <vector>

namespace qm {

std::optional<RXTimeFormat> rxTimeFormat(std::int64_t rawValue) {
    // The cast relies on the enumerators running from 0 to sourceTimecode without a gap.
    if (rawValue < 0 || rawValue > static_cast<std::int64_t>(RXTimeFormat::sourceTimecode))
        return std::nullopt;
    return static_cast<RXTimeFormat>(rawValue);
}

std::string_view name(RXTimeFormat format) {
    constexpr std::array<std::string_view, 5> names{"Samples", "Time (h:m:s)", "Timecode", "Source Time (h:m:s)",
                                                    "Source Timecode"};
    return rowOf(names, format);
}

RXTimeSetting RXTimeSetting::fromPreferences(std::optional<std::int64_t> timeFormat,
                                             const std::optional<std::string>& frameRateBytes) {
    return {.format = timeFormat ? rxTimeFormat(*timeFormat) : std::nullopt,
            .frameRate = frameRateBytes ? RXTime::frameRateFromPreferenceBytes(*frameRateBytes) : std::nullopt};
}

double RXTabTime::length() const {
    return sampleRate > 0 ? static_cast<double>(frames) / static_cast<double>(sampleRate) : 0;
}

std::optional<double> RXTabTime::origin() const {
    if (sampleRate <= 0 || !stamp)
        return std::nullopt;
    // A stamp of 172800000 at 48000 Hz is 3600 s.
    return static_cast<double>(*stamp) / static_cast<double>(sampleRate);
}

namespace RXTime {

namespace {

std::optional<double> plausibleRate(std::optional<double> rate) {
    // Anything outside 10 to 121 is treated as no rate at all, so a misread label or preference
    // can't scale a timecode.
    if (rate && *rate >= 10 && *rate <= 121)
        return normalizedRate(*rate);
    return std::nullopt;
}

// An absent value passes straight through, so calls can be nested and an overflow at any step
// makes the whole result absent.
std::optional<std::int64_t> multiplyAdd(std::optional<std::int64_t> value, std::int64_t factor, std::int64_t addend) {
    const auto product = value ? checkedMultiply(*value, factor) : std::nullopt;
    return product ? checkedAdd(*product, addend) : std::nullopt;
}

Conversion failure(Problem problem) {
    return failWith(std::move(problem));
}

/// Holds positions against the tab, and chooses between a unit and its source twin, which look the same.
struct Judge {
    const RXTimeSetting& setting;
    const std::optional<RXTabTime>& tab;

    bool accepts(double seconds) const {
        // In a 10 s tab both -0.2 and 10.2 are accepted, and they are returned as they are, not
        // clamped. Without a tab only the lower bound holds.
        return seconds >= -tolerance && (!tab || seconds <= tab->length() + tolerance);
    }

    Conversion done(double seconds, RXTimeFormat format, std::optional<double> rate) const {
        if (!accepts(seconds))
            return failure(OutsideTab{seconds, tab ? tab->length() : 0, format});
        return RXTimeReading{seconds, format, rate, setting.format == format};
    }

    // Tries the position both as it stands and less the tab's origin. The setting decides only
    // which goes first: in a 10 s tab with its origin at 3600 s, a clock at 3605 s is outside as
    // plain time but 5 s as source time, so the source reading wins whatever the setting says.
    // When both fail, the problem of the first is reported.
    Conversion either(double seconds, RXTimeFormat plain, RXTimeFormat source, std::optional<double> rate) const {
        const Conversion asPlain = done(seconds, plain, rate);
        const bool sourceIsSet = setting.format == source;
        const auto origin = tab ? tab->origin() : std::nullopt;
        // Without an origin only the plain reading can be tried. The missing stamp is named only
        // if that reading fails and the setting asks for the source unit.
        if (!origin)
            return !asPlain && sourceIsSet ? failure(NoStamp{source}) : asPlain;
        const Conversion asSource = done(seconds - *origin, source, rate);
        const Conversion& first = sourceIsSet ? asSource : asPlain;
        const Conversion& second = sourceIsSet ? asPlain : asSource;
        return first || !second ? first : second;
    }
};

Conversion convertSamples(const std::string& text, const Judge& judge) {
    const auto samples = parseDouble(text);
    // The tab supplies the sample rate, so a sample count can't be converted without one. At 48000
    // Hz, 96000 is 2 s.
    if (!samples || !judge.tab || judge.tab->sampleRate <= 0)
        return failure(Unreadable{text});
    return judge.done(*samples / static_cast<double>(judge.tab->sampleRate), RXTimeFormat::samples, std::nullopt);
}

Conversion convertTimecode(const std::string& text, std::string_view label, const Judge& judge) {
    const auto labelRate = rateFromLabel(label);
    const auto rate = labelRate ? labelRate : judge.setting.frameRate;
    if (!rate)
        return failure(NoRate{text});
    // "NDF" contains "DF", so finding "DF" alone doesn't prove drop frame.
    const auto seconds = timecodeSeconds(text, *rate, contains(label, "DF") && !contains(label, "NDF"));
    if (!seconds)
        return failure(Unreadable{text});
    return judge.either(*seconds, RXTimeFormat::timecode, RXTimeFormat::sourceTimecode, rate);
}

} // namespace

std::string description(const Problem& problem) {
    return match(
        problem,
        [](const Unreadable& clock) { return fmt::format("\"{}\" isn't a time format Quillmar reads", clock.text); },
        [](const NoRate& clock) {
            return fmt::format("\"{}\" is a timecode, and RX's frame rate isn't readable", clock.text);
        },
        [](const NoStamp& unit) {
            return fmt::format("{} needs the tab's stamp, and the send's file has none", name(unit.format));
        },
        [](const OutsideTab& reading) {
            return fmt::format("read as {} it is {:.3f} s, outside the tab (0–{:.3f} s)", name(reading.format),
                               reading.seconds, reading.length);
        });
}

Conversion convert(std::string_view text, const RXTimeSetting& setting, std::string_view label,
                   const std::optional<RXTabTime>& tab) {
    const std::string trimmed = trimSpaces(text);
    const Judge judge{setting, tab};
    switch (shape(trimmed)) {
    case Shape::samples:
        return convertSamples(trimmed, judge);
    case Shape::hms:
        // The shape is hms only if this same parse succeeded, so the fallback of 0 isn't reached.
        return judge.either(EditorClock::hmsDotMillis(trimmed).value_or(0), RXTimeFormat::time,
                            RXTimeFormat::sourceTime, std::nullopt);
    case Shape::timecode:
        return convertTimecode(trimmed, label, judge);
    case Shape::unknown:
        break;
    }
    return failure(Unreadable{trimmed});
}

Shape shape(std::string_view text) {
    const std::string trimmed = trimSpaces(text);
    // Bare digits are tested first, so they count as samples before any other form is tried.
    if (!trimmed.empty() && std::ranges::all_of(codePoints(trimmed), isNumber))
        return Shape::samples;
    if (EditorClock::hmsDotMillis(trimmed))
        return Shape::hms;
    return timecodeParts(trimmed) ? Shape::timecode : Shape::unknown;
}

std::optional<TimecodeParts> timecodeParts(std::string_view text) {
    const auto pieces = Timecode::pieces(trimSpaces(text), ":;");
    // Allowing only digits and points refuses signs and exponents before the number is parsed.
    if (!pieces || !std::ranges::all_of(pieces->frames, [](char c) { return isAsciiDigit(c) || c == '.'; }))
        return std::nullopt;
    const auto f = parseFinite(pieces->frames);
    if (!f)
        return std::nullopt;
    return TimecodeParts{pieces->hours, pieces->minutes, pieces->seconds, *f, contains(text, ";")};
}

std::optional<double> timecodeSeconds(std::string_view text, double rate, bool dropFrame) {
    const auto parts = timecodeParts(text);
    const std::int64_t nominal = roundedInt(rate);
    // The half frame leaves room for a fraction past the last number: at 25 fps, 25.4 passes and
    // 25.5 doesn't.
    if (!parts || !(rate > 0) || parts->f >= static_cast<double>(nominal) + 0.5)
        return std::nullopt;
    const auto minutes = multiplyAdd(parts->h, 60, parts->m);
    const auto frames = multiplyAdd(multiplyAdd(minutes, 60, parts->s), nominal, 0);
    if (!minutes || !frames)
        return std::nullopt;
    double count = static_cast<double>(*frames) + parts->f;
    // Drop-frame timecode skips two numbers a minute at nominal 30, four at 60, except in every
    // tenth minute. 01:00:00;00 at 30000/1001 counts 108000 frames less 54 × 2 = 108, so 107892,
    // or 3599.9964 s. At other nominal rates the flag has no effect.
    if ((dropFrame || parts->drop) && (nominal == 30 || nominal == 60)) {
        const std::int64_t dropped = (*minutes - *minutes / 10) * (nominal / 15);
        count -= static_cast<double>(dropped);
    }
    return count / rate;
}

std::optional<double> rateFromLabel(std::string_view label) {
    // The lookahead ties the number to "fps" without taking the unit into the match, so "48 kHz,
    // 25 fps" gives 25 and not 48.
    static const Regex rate(R"([0-9]+(\.[0-9]+)?(?=\s*(DF|NDF|df|ndf)?\s*fps))");
    const auto found = rate.firstMatch(label);
    return found ? plausibleRate(parseDouble((*found)[0])) : std::nullopt;
}

std::optional<double> frameRateFromPreferenceBytes(std::string_view bytes) {
    if (bytes.size() != 8)
        return std::nullopt;
    std::uint32_t bits = 0;
    // The last four bytes hold a little-endian float, so they are gathered from the highest index
    // down; the first four are ignored. 00 00 C8 41 becomes 0x41C80000, which is 25.
    for (std::size_t index = 7; index >= 4; --index)
        bits = bits << 8 | static_cast<unsigned char>(bytes[index]);
    return plausibleRate(std::bit_cast<float>(bits));
}

double normalizedRate(double rate) {
    const auto distance = [rate](double standard) { return std::abs(standard - rate); };
    const double nearest = std::ranges::min(standardRates, {}, distance);
    // 23.98 becomes 24000/1001, while 29.9 stays as it is. The closest standard rates, 24000/1001
    // and 24, are about 0.024 apart, so the window must stay narrow to keep them distinct.
    return distance(nearest) < 0.01 ? nearest : rate;
}

} // namespace RXTime

} // namespace qm
