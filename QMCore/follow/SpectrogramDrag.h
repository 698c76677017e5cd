#pragma once

#include "QMCore/support/Geometry.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace qm {

/// How a spectrogram display lays time along the screen's x.
struct TimeAxis {
    /// The screen x of time 0.
    double left = 0;
    double secondsPerPoint = 0;

    /// The axis of a display that shows the whole tab; absent when the tab is empty or the display too narrow.
    static std::optional<TimeAxis> fit(const TopLeftRect& display, double tabSeconds);
    double time(double x) const { return (x - left) * secondsPerPoint; }

    bool operator==(const TimeAxis&) const = default;
};

/// Turns the pointer's place in the SpectraLayers display into a time while the user drags there. A click puts the
/// editor's playhead under the pointer, so every click tests the tab's axis: it is trusted only while clicks confirm
/// it, and after a zoom two clicks teach a new one.
class SpectrogramDrag {
public:
    /// One poll of the pointer and the editor. Times are seconds in the tab, but for `now`, the uptime.
    struct Poll {
        double now = 0;
        bool held = false;
        std::optional<TopLeftPoint> pointer = std::nullopt;
        std::string tab = {};
        std::optional<double> tabSeconds = std::nullopt;
        std::optional<TopLeftRect> display = std::nullopt;
        double clock = 0;
        std::optional<bool> playing = std::nullopt;
    };

    /// A click's predicted time, held against where the playhead landed.
    struct Check {
        std::string tab;
        double x = 0;
        /// Absent when there was no axis at all.
        std::optional<double> predicted;
        double playhead = 0;

        bool ok() const;
        bool operator==(const Check&) const = default;
    };

    /// The time to follow: the pointer's with `scrub` set, else the clock.
    struct Prediction {
        double time = 0;
        bool scrub = false;
        std::optional<Check> check = std::nullopt;

        bool operator==(const Prediction&) const = default;
    };

    /// Points at the display's right end that show no time.
    static constexpr double ruler = 54;
    static constexpr double tolerance = 0.025;
    static constexpr double minMove = 3;
    /// The editor has this long to move its playhead after a click.
    static constexpr double checkAfter = 0.4;

    Prediction update(const Poll& poll);
    /// Whether drags on the tab are followed.
    bool trusted(const std::string& tab) const;
    /// The user scrolled or zoomed: what was known of the tab's axis no longer holds.
    void viewChanged(const std::string& tab);

    bool dragging() const { return dragging_; }
    std::int64_t checked() const { return checked_; }
    std::int64_t matched() const { return matched_; }
    std::int64_t skippedWhilePlaying() const { return skippedWhilePlaying_; }
    std::int64_t dragsNotChecked() const { return dragsNotChecked_; }
    /// Clicks after which the playhead stayed where it was.
    std::int64_t unmoved() const { return unmoved_; }

private:
    struct Click {
        double x = 0;
        double t = 0;
    };
    struct View {
        std::optional<TimeAxis> axis;
        /// Learned from two clicks, and waiting for a third to confirm it.
        std::optional<TimeAxis> learned;
        std::optional<Click> last;
        /// Scrolled or zoomed since an axis was last fitted to the whole display.
        bool changed = false;

        void learnFrom(Click click);
    };
    struct PendingClick {
        std::string tab;
        double x = 0;
        double at = 0;
        double before = 0;
    };

    void fitUntouchedView(const Poll& poll);
    std::optional<Check> checkPendingClick(const Poll& poll);
    Check settle(const Poll& poll, double x);
    void notePress(const Poll& poll);
    std::optional<double> draggedTime(const Poll& poll);
    void noteRelease(const Poll& poll);

    std::map<std::string, View> views;
    bool held = false;
    bool dragging_ = false;
    std::optional<TopLeftPoint> press;
    std::optional<std::string> pressTab;
    bool pressInDisplay = false;
    double pressClock = 0;
    std::optional<PendingClick> pending;

    std::int64_t checked_ = 0;
    std::int64_t matched_ = 0;
    std::int64_t skippedWhilePlaying_ = 0;
    std::int64_t dragsNotChecked_ = 0;
    std::int64_t unmoved_ = 0;
};

} // namespace qm
