#pragma once

#include "QMCore/support/Geometry.h"
#include "standins/common/Clip.h"
#include "tests/harness/Peer.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qm::testing {

using standin::Clip;

/// Where the stand-in editor's playhead truly was at one moment.
struct TruePlayhead {
    /// From the start of the tab.
    double seconds = 0;
    double uptime = 0;
    bool playing = false;
    /// Absent for a document that no send brought.
    std::optional<std::int64_t> tab = std::nullopt;

    /// Where it is at another uptime, if nobody has touched the editor in between.
    double at(double otherUptime) const { return playing ? seconds + (otherUptime - uptime) : seconds; }
};

/// The stand-in editor's commands, typed; tell() reaches the others. See docs/standins/editor.md.
class EditorPeer : public Peer {
public:
    /// Without arguments it is RX 11, with its usual Connect folder. Start it before Quillmar, which looks for
    /// Connect folders only as it launches. `--as spectralayers` and `--as acoustica` make it one of those.
    explicit EditorPeer(Stage& stage, std::vector<std::string> arguments = {});

    /// What the window's Send button brings.
    void offer(const std::vector<Clip>& clips);
    /// One tab per clip, numbered from 1, with the first in front. Returns when the files are written.
    void send(const std::vector<Clip>& clips);
    /// No numbers send every tab back.
    void sendBack(const std::vector<std::int64_t>& tabs = {});
    void resize(std::int64_t tab, std::int64_t frames, std::int64_t leadingSilence = 0);
    void closeTabs() { tell("close-tabs"); }
    void showTab(std::int64_t tab) { tell("tab", tab); }
    /// A document that no send brought.
    void open(const std::string& title, const Clip& clip) { tell("open", title, clip.word()); }

    void play() { tell("play"); }
    void stop() { tell("stop"); }
    void seek(double seconds) { tell("seek", seconds); }
    void select(double from, double to) { tell("select", from, to); }
    /// By the name in the editor's own menu.
    void setUnit(std::string_view name) { tell("unit", name); }
    TruePlayhead playhead();
    std::optional<std::pair<double, double>> selection();

    /// Brings its window to the front, as a user would.
    void activate();
    /// Returns when the window's contents are there.
    void place(TopLeftRect frame);
    /// Where to press to place the playhead or drag a selection, and where to scrub.
    TopLeftPoint waveformPoint(double seconds);
    TopLeftPoint rulerPoint(double seconds);
    /// Of "send", "send-back", "close-tabs", "play", "clock", "unit" or "timeline".
    TopLeftRect frameOf(std::string_view control);

private:
    Stage* stage;
};

} // namespace qm::testing
