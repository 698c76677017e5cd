#pragma once

#include "QMPlatform/video/VideoSyncSender.h"
#include "Quillmar/engine/EngineContext.h"
#include "Quillmar/engine/modes/OutsidePlayer.h"
#include "Quillmar/engine/sends/MappedSend.h"

namespace qm {

/// Makes Non-Lethal Video Sync follow the editor, by MIDI timecode, in place of our own picture.
class VideoSyncMode {
public:
    VideoSyncMode(const EngineContext& context, const MappedSend& mapped, OwnPicture picture);

    /// Both of its MIDI inputs were there at the last look.
    bool videoSyncPresent() const { return videoSyncPresent_; }
    bool isDriving() const { return videoSyncDrive.has_value(); }
    /// The line for the menu and Settings; absent while the mode is off.
    std::optional<std::string> videoSyncLine() const;

    /// Looks at Video Sync again, and starts or stops driving.
    void refreshVideoSync();
    /// Does nothing unless it is driving.
    void stopVideoSync(std::string_view reason);

    /// Resets the marks of a send; a refresh follows.
    void followStarted();
    /// The editor began to send back while the picture stays.
    void sendBackStarted();
    /// The tick's refresh, at most once a second.
    void lookIfDue(double now);
    /// Hands a reading to the drive, when there is one. Gives the reads trace's event for what was done, if anything.
    std::optional<std::string> drive(const DriveReading& reading);

private:
    bool videoSyncRunning() const;
    void lookForPorts();
    std::optional<std::string_view> reasonNotToDrive() const;
    void start(EditorKind editor);
    void logPresence(bool wasPresent);

    const EngineContext& context;
    const MappedSend& mapped;
    OwnPicture picture;

    /// Null while the mode or the engine is off.
    std::shared_ptr<VideoSyncPorts> videoSyncPorts;
    bool videoSyncPresent_ = false;
    bool videoSyncNoPortsLogged = false;

    // These three come and go together.
    std::optional<VideoSyncDrive> videoSyncDrive;
    std::optional<VideoSyncSender> videoSyncSender;
    Subscription videoSyncActivity;

    /// This send's rate, once it has been logged as one that MIDI can't carry.
    std::optional<FrameRate> videoSyncRateRefused;
    bool videoSyncSentBack = false;
    bool videoSyncEditorFront = true;
    double lastVideoSyncLook = 0;
};

} // namespace qm
