#pragma once

#include "QMCore/support/Geometry.h"
#include "standins/common/ProToolsSession.h"
#include "tests/harness/Peer.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qm::testing {

using standin::ProToolsSession;

struct ProToolsOptions {
    bool videoWindowOpen = false;
    /// Absent for a Pro Tools whose video engine isn't running.
    std::optional<std::string> videoEngineVersion = "25.6.0.497";
};

/// The stand-in Pro Tools on a stage. What has no method here goes through tell(); see docs/standins/pro-tools.md.
///
///     ProToolsPeer proTools(stage, ProToolsSession{.rate = "25"}
///                                      .addTrack({.name = "Dialog", .clips = {{"Take 1", 96000, 480000}}})
///                                      .place({.path = movie.string(), .length = 500})
///                                      .select(96000, 480000));
///     proTools.tell("refuse", "getSessionName");
class ProToolsPeer : public Peer {
public:
    /// A scripting call as it arrived.
    struct Call {
        double uptime = 0;
        std::int64_t id = 0;
        /// Such as "updateVideo".
        std::string name;
        std::string sessionID;
        std::string version;
        std::string body;
    };

    struct VideoUpdate {
        double uptime = 0;
        std::int64_t microseconds = 0;
    };

    struct Connections {
        std::int64_t accepted = 0;
        std::int64_t open = 0;
    };

    /// With that session open, or with none. One that started with a session restarts with the last it was given.
    ProToolsPeer(Stage& stage, const std::optional<ProToolsSession>& session, const ProToolsOptions& options = {});

    /// Closes the open session first.
    void open(const ProToolsSession& session);
    /// Edits the open session into this one. The log tells of a new rate, new movies and a changed video track.
    void update(const ProToolsSession& session);
    /// The open session, with the selection as it is now.
    ProToolsSession session();
    void close() { tell("close"); }
    /// With no tracks named, those that are selected stay so.
    void select(std::int64_t in, std::int64_t out, const std::vector<std::string>& tracks = {});
    void setCursor(std::int64_t sample) { tell("cursor", sample); }

    /// Oldest first.
    std::vector<Call> calls();
    std::vector<Call> calls(std::string_view name);
    std::vector<std::string> callNames();
    std::vector<VideoUpdate> videoUpdates();
    void forgetCalls() { tell("forget-calls"); }
    Connections connections();

    /// The room for windows on its screen, without the desktop's panels.
    TopLeftRect screen();

    bool videoWindowIsOpen() { return tell("video window") == "on"; }
    void setVideoWindowOpen(bool open) { tell("video window", open); }
    /// With its title bar.
    TopLeftRect videoWindowBounds();
    /// What the video window shows, counted from 00:00:00:00; absent until a position was set.
    std::optional<std::int64_t> videoMicroseconds();
    std::optional<std::int64_t> videoFrame();

private:
    Path sessionFile;
};

} // namespace qm::testing
