#pragma once

#include "QMCore/model/FrameRate.h"
#include "QMCore/support/Result.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qm {

/// One of the formats in which Acoustica shows times.
struct AcousticaTimeFormat {
    enum class Kind { smpte, hms, natural, barBeatTick, samples, subRip, edius };

    Kind kind = Kind::hms;
    /// Only for `smpte`.
    FrameRate rate = {};

    /// By the title of Acoustica's format button.
    static std::optional<AcousticaTimeFormat> fromTitle(std::string_view title);
    std::string name() const;
    /// The smallest difference in seconds that it can show, with a margin for rounding.
    double step(std::int64_t sampleRate) const;

    bool operator==(const AcousticaTimeFormat&) const = default;
};

/// Acoustica's time texts as seconds.
namespace AcousticaTime {

struct Problem {
    enum class Kind { unreadable, needsTempo };

    Kind kind = Kind::unreadable;
    /// What was unreadable.
    std::string text = {};

    std::string description() const;
    bool operator==(const Problem&) const = default;
};

/// Without a format, or where the text doesn't fit it, the text's shape decides.
Result<double, Problem> seconds(std::string_view text, std::optional<AcousticaTimeFormat> format,
                                std::int64_t sampleRate);
/// In that format only.
std::optional<double> parse(std::string_view text, AcousticaTimeFormat format, std::int64_t sampleRate);

} // namespace AcousticaTime

} // namespace qm
