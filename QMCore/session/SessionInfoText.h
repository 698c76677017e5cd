#pragma once

#include "QMCore/session/PTSelection.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

/// Samples of fade audio before a clip and after it.
struct FadeLengths {
    std::int64_t head = 0;
    std::int64_t tail = 0;

    bool operator==(const FadeLengths&) const = default;
};

using FadeAllowance = std::function<FadeLengths(std::size_t track, const PTClip& clip)>;

/// Whether two edges in Pro Tools' edit lists meet: it rounds them by up to two samples.
bool edgesMeet(std::int64_t a, std::int64_t b);

/// What we need of the session information that Pro Tools exports as text for the selected tracks.
struct SessionInfoText {
    struct Fade {
        std::int64_t start = 0;
        std::int64_t end = 0;
        std::string name = {};

        bool operator==(const Fade&) const = default;
    };

    /// Each with the clips of its first channel.
    std::vector<PTTrack> tracks = {};
    /// This and `channelCounts` are parallel to `tracks`.
    std::vector<std::vector<Fade>> fades = {};
    std::int64_t sampleRate = 48000;
    std::vector<std::int64_t> channelCounts = {};

    /// Keeps what it understands and skips every other line.
    static SessionInfoText parse(std::string_view text);
    static bool isFadeName(std::string_view name);

    bool hasFades() const;
    /// 1 for a track without a count.
    std::int64_t channels(std::size_t track) const;
    /// The longest fades that end where a clip starts and start where it ends. It holds its own copy of them.
    FadeAllowance fadeAllowance() const;

    bool operator==(const SessionInfoText&) const = default;
};

} // namespace qm
