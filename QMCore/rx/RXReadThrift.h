#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

/// RX itself answers every Accessibility read, up to 30 times a second. These rules keep that traffic small.
/// All times are seconds.
namespace qm::RXReadThrift {

/// Input or a clock change younger than this makes the reader lively.
inline constexpr double livelyFor = 1;
/// When nothing moves, the clock is read at most this often.
inline constexpr double quietEvery = 0.95;
/// While the user is at work, a whole read at most this often; in any case, one at least every `wholeNet`.
inline constexpr double wholeEvery = 0.25;
inline constexpr double wholeNet = 10;
/// A missing clock is searched for on every read at first, then every `searchSoon` up to `searchSoonFor`, and after
/// that every `searchUsed` while RX is being used and every `searchNet` while it isn't.
inline constexpr double searchFreely = 1;
inline constexpr double searchSoonFor = 10;
inline constexpr double searchSoon = 0.25;
inline constexpr double searchUsed = 5;
inline constexpr double searchNet = 60;

enum class Look {
    none,   ///< Keep the last reading.
    digits, ///< Only the clock's value.
    whole   ///< The full readout.
};

struct LookFacts {
    bool haveReading = false;
    bool titleChanged = false;
    bool held = false;
    bool frontmost = false;
    bool cameToFront = false;
    double sinceInput = 0;
    double sinceChange = 0;
    double sinceClock = 0;
    double sinceWhole = 0;
};
Look look(const LookFacts& facts);

struct SearchFacts {
    bool titleChanged = false;
    bool cameToFront = false;
    bool used = false;
    double sinceNoClock = 0;
    double sinceSearch = 0;
};
bool searchesForClock(const SearchFacts& facts);

bool isSeparator(std::string_view character);
constexpr bool readsSelection(bool held) {
    return held;
}

struct Costs {
    std::string editor;
    /// The editor's memory use at both ends of the follow.
    std::optional<std::uint64_t> startBytes = std::nullopt;
    std::optional<std::uint64_t> endBytes = std::nullopt;
    double seconds = 0;
    std::int64_t looks = 0;
    std::int64_t reads = 0;
    bool on = true;
};
/// The log line on what a follow cost the editor.
std::string summary(const Costs& costs);

} // namespace qm::RXReadThrift
