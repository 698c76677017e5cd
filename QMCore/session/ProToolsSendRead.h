#pragma once

#include "QMCore/model/ConnectEvent.h"
#include "QMCore/model/ExpectedTabs.h"
#include "QMCore/model/FrameRate.h"
#include "QMCore/model/TimecodeMath.h"
#include "QMCore/session/MovieFile.h"
#include "QMCore/session/PTSelection.h"
#include "QMCore/session/SessionInfoText.h"
#include "QMCore/session/TabMap.h"
#include "QMCore/support/Result.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace qm {

class Json;

/// What Pro Tools tells of one send.
struct ProToolsSendRead {
    struct PerChannelSelection {
        PTSelection selection;
        /// For each of its tracks, the index of the track it came from.
        std::vector<std::size_t> from;
    };

    std::optional<std::string> session = std::nullopt;
    /// The scripting service's name of the timecode rate.
    std::optional<std::string> tcRate = std::nullopt;
    /// The timeline selection, in samples from the session start.
    std::int64_t inSample = 0;
    std::int64_t outSample = 0;
    SessionInfoText info = {};
    std::vector<MovieFile> movies = {};
    /// The release's name.
    std::optional<std::string> proTools = std::nullopt;
    /// "HH:MM:SS:FF", and possibly more.
    std::optional<std::string> sessionStart = std::nullopt;
    /// Whether the option "Link Track and Edit Selection" is on, when it could be read.
    std::optional<bool> linkTrackAndEditSelection = std::nullopt;

    /// Reads the object that both Pro Tools readers build: "in" and "out", and when known "session", "tc_rate",
    /// "session_info", "movies" (each with "path" and "online"), "pro_tools", "session_start" and "link_track".
    static Result<ProToolsSendRead> fromJson(const Json& json);

    /// Where the session starts, counted from 00:00:00:00; 0 when that is unknown.
    std::int64_t startSample(const TimecodeMath& math) const;
    static double startSeconds(const std::optional<std::string>& sessionStart, FrameRate rate);

    PTSelection selection() const;
    /// The selection with every multi-channel track split into one track per channel.
    PerChannelSelection perChannelSelection() const;
    ExpectedTabs expected() const;
    /// The first movie online, else the first.
    std::optional<MovieFile> movie() const;

    /// Tries every layout in which Pro Tools sends clips. Of several that fit it takes the one with the preferred
    /// handle, else one whose handle is a round length, else the first. Lengths are in samples.
    TabMapResult map(const std::map<std::int64_t, TabCapture>& tabs, std::int64_t tolerance,
                     std::optional<std::int64_t> preferredHandle = std::nullopt) const;

    bool operator==(const ProToolsSendRead&) const = default;
};

} // namespace qm
