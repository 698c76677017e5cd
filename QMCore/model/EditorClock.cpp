/*
 * Turns an editor's clock text into seconds by cutting it at the colons, and at the dot where
 * there is one, into four fields that millis() checks and adds up. The sum is kept in whole
 * milliseconds and divided by 1000 only at the end, so no rounding builds up from field to field.
 * Text that doesn't fit the pattern gives nullopt.
 */
#include "QMCore/model/EditorClock.h"

#include "QMCore/support/Numbers.h"
#include "QMCore/support/Text.h"
#include "QMCore/support/WideInt.h"

namespace qm::EditorClock {
namespace {

struct ClockFields {
    std::string_view hours;
    std::string_view minutes;
    std::string_view seconds;
    /// Of a second: one to three digits.
    std::string_view fraction;
};

std::optional<std::int64_t> millis(const ClockFields& fields) {
    const auto hours = parseInt(fields.hours);
    const auto minutes = parseInt(fields.minutes);
    const auto seconds = parseInt(fields.seconds);
    const auto fraction = parseInt(fields.fraction);
    if (!hours || !minutes || !seconds || !fraction || *minutes > 59 || *seconds > 59 || fields.fraction.size() > 3)
        return std::nullopt;
    WideInt milliseconds = *fraction;
    // Scales the fraction by how many digits were written: "5" is 500 ms, "05" is 50 ms.
    for (std::size_t digits = fields.fraction.size(); digits < 3; ++digits)
        milliseconds *= 10;
    // 1:02:03.5 becomes (62 * 60 + 3) * 1000 + 500 = 3723500.
    return checkedNarrow(((WideInt{*hours} * 60 + *minutes) * 60 + *seconds) * 1000 + milliseconds);
}

std::optional<double> inSeconds(std::optional<std::int64_t> milliseconds) {
    return milliseconds ? std::optional(static_cast<double>(*milliseconds) / 1000) : std::nullopt;
}

} // namespace

std::optional<double> hmsDotMillis(std::string_view text) {
    const auto pieces = split(trimSpaces(text), ":");
    if (pieces.size() != 3)
        return std::nullopt;
    const auto rest = split(pieces[2], ".");
    if (rest.size() != 2)
        return std::nullopt;
    return inSeconds(millis({pieces[0], pieces[1], rest[0], rest[1]}));
}

std::optional<double> rx(std::string_view text) {
    return hmsDotMillis(text);
}

std::optional<double> rx(const std::vector<std::string>& characters) {
    return hmsDotMillis(join(characters, ""));
}

std::optional<double> spectraLayers(std::string_view text) {
    return hmsDotMillis(text);
}

std::optional<double> acoustica(std::string_view text) {
    return inSeconds(acousticaMillis(text));
}

std::optional<std::int64_t> acousticaMillis(std::string_view text) {
    const auto pieces = split(trimSpaces(text), ":");
    // millis() would take a shorter last field and scale it up, so the three digits are required
    // here.
    if (pieces.size() != 4 || pieces[3].size() != 3)
        return std::nullopt;
    return millis({pieces[0], pieces[1], pieces[2], pieces[3]});
}

} // namespace qm::EditorClock
