#pragma once

#include "tests/harness/Peer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qm::testing {

/// The stand-in Video Sync, on a stage that has a JackServer. See docs/standins/video-sync.md.
class VideoSyncPeer : public Peer {
public:
    struct Position {
        double uptime = 0;
        /// "locate", "full" or "running".
        std::string kind;
        std::string timecode;
        std::int64_t nominal = 0;
    };

    explicit VideoSyncPeer(Stage& stage, std::vector<std::string> arguments = {});
    VideoSyncPeer(const VideoSyncPeer&) = delete;
    VideoSyncPeer& operator=(const VideoSyncPeer&) = delete;
    /// Withdraws its inputs before it is killed, since a server waits out a killed client.
    ~VideoSyncPeer();

    void setPorts(bool offered) { tell("ports", offered); }
    /// The timecode that it shows.
    std::string position() { return tell("position"); }
    /// Oldest first.
    std::vector<Position> received();
    void forget() { tell("forget"); }
};

} // namespace qm::testing
