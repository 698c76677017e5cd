#pragma once

#include <limits>
#include <optional>

namespace qm {

/// Whether the playhead is in the clip or in its handles, changing at most once per hold so that it doesn't flicker.
class HandleCue {
public:
    enum class State { plain, clip, handle };

    static constexpr double hold = 0.3;

    State shown() const { return shown_; }
    /// Both tell whether the cue changed. A change that comes too soon is dropped, not queued.
    bool note(std::optional<bool> inClip, double now);
    bool clear();

    bool operator==(const HandleCue&) const = default;

private:
    State shown_ = State::plain;
    double changed = -std::numeric_limits<double>::infinity();
};

} // namespace qm
