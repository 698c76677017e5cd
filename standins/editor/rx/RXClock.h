#pragma once

#include "QMCore/support/UserDefaults.h"
#include "standins/common/Clip.h"

#include <string>

namespace qm::standin {

/// How RX writes times. It shares no code with the reader that is held against it.
struct RXClock {
    /// In the order of RX's own numbers for them.
    enum class Unit { samples, time, timecode, sourceTime, sourceTimecode };

    Unit unit = Unit::time;
    /// As RX's menu has it: 23.976, 25, 29.97.
    double frameRate = 23.976;
    bool dropFrame = false;

    /// To the nearest sample or millisecond, or the frame that has begun.
    std::string text(double seconds, const Clip& clip) const;
    /// Beside the clock: "h:m:s.ms", "29.97 DF fps".
    std::string label() const;

    static RXClock fromPreferences(const PropertyDictionary& preferences);
    PropertyDictionary preferences() const;
};

} // namespace qm::standin
