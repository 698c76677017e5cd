#pragma once

#include "QMCore/support/Path.h"

#include <optional>
#include <string>

namespace qm {

/// A change of movie in the middle of a send. The picture keeps the old movie until the new one's proxy is ready, and
/// the swap ends at the first seek that lands on a mapped time.
struct MovieSwap {
    enum class Step { nothing, load, seek };

    /// The new movie's name; absent when no swap is under way.
    std::optional<std::string> pending = std::nullopt;
    /// Why its proxy couldn't be made.
    std::optional<std::string> failure = std::nullopt;
    /// Its proxy has been handed to the player.
    bool loaded = false;

    /// Whether a swap starts. `inUse`: the picture window has a movie loaded.
    bool movieChanged(const std::optional<std::string>& name, bool inUse);
    Step proxyReady(const Path& proxy, const std::optional<Path>& inPlayer);
    void failed(const std::string& why);
    /// Whether the swap ended.
    bool seekDone(bool mapped);
    std::optional<std::string> notice() const;

    bool operator==(const MovieSwap&) const = default;
};

} // namespace qm
