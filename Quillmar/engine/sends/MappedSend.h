#pragma once

#include "QMCore/editors/AcousticaTab.h"
#include "QMCore/model/EditorKind.h"
#include "QMCore/model/TimecodeMath.h"
#include "QMCore/session/ProToolsSendRead.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace qm {

/// Where the tabs of the followed send lie in the session. The maps are by tab number and empty between follows;
/// the rate, the session start and the handle stay until the next send is mapped.
struct MappedSend {
    TimecodeMath tc{FrameRate::fps23976, 48000};
    double sessionStartSeconds = 0;
    /// In samples; the next mapping prefers it.
    std::optional<std::int64_t> lastHandle;
    /// The session sample of each tab's first, counted from timecode zero.
    std::map<std::int64_t, std::int64_t> tabStarts;
    /// The samples of each tab that lie between its handles.
    std::map<std::int64_t, SampleRange> tabRegions;
    std::map<std::int64_t, double> tabSeconds;
    /// The tabs' lengths, for RX's Composite View.
    std::map<std::int64_t, std::int64_t> compositeFrames;

    /// How a send's tabs pair with the clips that Pro Tools read.
    struct Attempt {
        TabMapResult result;
        /// For Acoustica: the tabs in the reading that fitted, and the log line on it.
        std::map<std::int64_t, AcousticaTab> acousticaTabs = {};
        std::optional<std::string> acousticaLine = std::nullopt;
    };

    Attempt attempt(const ConnectSend& send, EditorKind editor, const ProToolsSendRead& read) const;
    /// `startSample` is the session's.
    void take(const TabMap& map, const ConnectSend& send, std::int64_t startSample);
    void forgetTabs();

    double seconds(std::int64_t samples) const { return tc.secondsAtSample(samples); }
    /// In timecode seconds; absent for a tab that isn't one of this send's.
    std::optional<double> tabStartSeconds(std::optional<std::int64_t> tab) const;
    std::optional<SampleRange> region(std::optional<std::int64_t> tab) const;
};

} // namespace qm
