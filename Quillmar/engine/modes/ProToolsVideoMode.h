#pragma once

#include "QMCore/video/ProToolsVideo.h"
#include "QMPlatform/protools/ProToolsReader.h"
#include "QMPlatform/video/VideoWindowController.h"
#include "Quillmar/engine/EngineContext.h"
#include "Quillmar/engine/modes/OutsidePlayer.h"
#include "Quillmar/engine/modes/ProToolsHandBack.h"
#include "Quillmar/engine/modes/ProToolsWindowKeeper.h"
#include "Quillmar/engine/sends/MappedSend.h"
#include "Quillmar/engine/session/SessionFacts.h"

namespace qm {

/// Makes Pro Tools' own video window follow the editor: by choice, or standing in while the proxy is made.
class ProToolsVideoMode {
public:
    struct Sources {
        const MappedSend& mapped;
        const SessionFacts& session;
        std::shared_ptr<ProToolsReader> proTools;
        const VideoWindowController& video;
    };

    ProToolsVideoMode(const EngineContext& context, const Sources& sources, OwnPicture picture);

    /// Why Pro Tools' video can't be driven; absent when it can.
    std::optional<std::string> proToolsVideoBlock() const;
    /// The setting is on and nothing blocks it, so no proxy is needed.
    bool isChosen() const;
    bool isDriving() const { return ptVideoDrive.has_value(); }
    /// It stands in for a proxy that wasn't ready when this follow started.
    bool ptStandIn() const { return ptStandIn_; }
    void setStandIn(bool standsIn) { ptStandIn_ = standsIn; }

    /// The line for the menu and Settings; absent while the setting is off.
    std::optional<std::string> proToolsVideoLine() const;
    /// Why Method 3 isn't used, when it was chosen.
    std::optional<std::string> ptVideoMethodNote() const;
    /// The rate and method of the running sender, else of the plan for this rate.
    std::string tierLine(FrameRate rate) const;
    /// Makes the plan afresh for the send's rate, and gives its strategy's words with the reason in brackets.
    std::string replan();
    /// What the window setting does, given the drive's video card or else the last one read.
    std::string windowWords() const { return window.windowWords(); }
    const ProToolsVideo::VideoCard& lastCard() const { return window.lastCard(); }
    /// Reads the video card on the work queue, and reports a change.
    void readCard(bool thenLog) { window.readCard(thenLog); }

    /// Starts or stops driving to match the present state.
    void refreshProToolsVideo();
    /// Without a drive, it only closes a window of ours that Bypass left open.
    void stopProToolsVideo(ProToolsVideo::End end);
    void keepProToolsVideoOpen() { window.keepProToolsVideoOpen(); }
    void proToolsQuit() { window.proToolsQuit(); }
    /// Runs a hand-back that is still pending, now; `wait` blocks until it is done.
    void finishHandBack(std::string_view reason, bool wait) { handBack.finish(reason, wait); }

    /// Resets the marks of a send; a refresh follows.
    void followStarted();
    /// Stops driving and standing in.
    void followEnded();
    /// The editor began to send back while Pro Tools' video is driven.
    void markSentBack() { ptVideoSentBack = true; }
    /// The tick's refresh, at most once a second.
    void lookIfDue(double now);
    /// Hands a reading to the drive, when there is one. Gives the reads trace's event for what was done, if anything.
    std::optional<std::string> drive(const DriveReading& reading);

private:
    /// The method for a rate, and what it was chosen by.
    struct Plan : ProToolsVideo::Playback {
        std::optional<std::string> engine;
        std::optional<Path> log;
        FrameRate rate;
        /// The uptime at which it was made.
        double at = 0;
    };

    std::optional<FrameRate> knownRate() const;
    const Plan& ptVideoPlan(FrameRate rate) const;
    const Plan& freshPlan();
    void start();
    ProToolsVideoSender::Callbacks senderCallbacks(ProToolsVideo::Strategy strategy);
    std::string drivingLine(EditorKind editor, const Plan& plan) const;
    ProToolsVideo::End unwantedEnd() const;

    const EngineContext& context;
    const MappedSend& mapped;
    const SessionFacts& session;
    /// Null when the reader can't move Pro Tools' video.
    std::shared_ptr<ProToolsVideoReader> proTools;
    OwnPicture picture;
    ProToolsWindowKeeper window;
    ProToolsHandBack handBack;
    mutable std::optional<Plan> ptVideoPlanCache;

    // These three come and go together.
    std::optional<VideoSyncDrive> ptVideoDrive;
    std::shared_ptr<ProToolsVideoSender> ptVideoSender;
    Subscription ptVideoActivity;

    bool ptStandIn_ = false;
    bool ptVideoSentBack = false;
    bool ptVideoEditorFront = true;
    double lastPTVideoLook = 0;
    Lifetime lifetime;
};

} // namespace qm
