#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

/// Between sends, a proxy job waits a little for facts that may make it needless. During a send nothing is held.
namespace qm::ProxyHold {

/// While the movie is only a guess.
inline constexpr double seconds = 10;
/// While Pro Tools hasn't said where the session file is.
inline constexpr double placeSeconds = 20;

struct Seconds {
    double left = 0;

    bool operator==(const Seconds&) const = default;
};
struct UntilSessionShown {
    bool operator==(const UntilSessionShown&) const = default;
};
using Held = std::variant<Seconds, UntilSessionShown>;

struct GuessFacts {
    bool isGuess = false;
    bool sendOpen = false;
    bool sessionOpen = false;
    /// Seconds since the movie was set or the session shown, whichever came later.
    double since = 0;
};

struct PlaceFacts {
    /// Proxies go with the session, and where that is isn't known.
    bool unknown = false;
    bool sendOpen = false;
    /// Absent while no session is shown.
    std::optional<double> sinceShown = std::nullopt;
};

/// Absent when the job may start.
std::optional<Held> guess(const GuessFacts& facts);
std::optional<Held> place(const PlaceFacts& facts);

/// Whether an answer or error of Pro Tools says that no session is open.
bool noSessionSaid(const std::optional<std::string>& text);
bool sessionShown(const std::optional<std::string>& name, std::int64_t moviesListed,
                  const std::optional<std::string>& pathError);

} // namespace qm::ProxyHold
