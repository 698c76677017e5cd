#pragma once

#include "QMHost/Midi.h"

#include <array>
#include <map>
#include <memory>
#include <mutex>
#include <string_view>

namespace qm {

/// The two MIDI inputs that Video Sync offers when its sync is set to MIDI.
enum class VideoSyncPort { timecode, machineControl };
inline constexpr std::array allVideoSyncPorts{VideoSyncPort::timecode, VideoSyncPort::machineControl};
/// The input's display name.
std::string_view rawValue(VideoSyncPort port);

/// Any threads may send, side by side.
class VideoSyncSink {
public:
    virtual ~VideoSyncSink() = default;

    /// Tells whether the bytes went out.
    virtual bool send(std::string_view bytes, VideoSyncPort port) = 0;
};

class VideoSyncPorts final : public VideoSyncSink {
public:
    explicit VideoSyncPorts(host::MidiSystem& midi);

    /// Looks for the inputs anew, and tells whether both are there. Main queue only.
    bool refresh();
    /// As the last look found it.
    bool present() const;
    bool send(std::string_view bytes, VideoSyncPort port) override;

private:
    const std::unique_ptr<host::MidiClient> client;
    mutable std::mutex lock;
    std::map<VideoSyncPort, std::shared_ptr<host::MidiOutput>> found;
};

} // namespace qm
