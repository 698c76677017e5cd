#pragma once

#include "QMCore/follow/FollowController.h"
#include "QMCore/model/BorderTint.h"
#include "QMCore/model/HandleCue.h"
#include "QMCore/model/OffTabWatch.h"
#include "QMCore/model/ProcessStats.h"
#include "QMCore/rx/RXReadThrift.h"
#include "Quillmar/engine/EngineContext.h"
#include "Quillmar/engine/follow/DragFollower.h"
#include "Quillmar/engine/follow/Readability.h"
#include "Quillmar/engine/follow/ReadsRecorder.h"
#include "Quillmar/engine/movie/MovieStart.h"
#include "Quillmar/engine/picture/PictureContent.h"
#include "Quillmar/engine/picture/PicturePresenter.h"
#include "Quillmar/engine/sends/MappedSend.h"

#include <limits>

namespace qm {

/// One follow at a time: it reads the editor and keeps the player on its playhead. The engine's tick calls read(),
/// steer() and finish(), in this order, and drives the other players between the last two.
class FollowRun {
public:
    struct Parts {
        const MappedSend& mapped;
        const MovieStart& start;
        PictureWindow& window;
        PictureContent& content;
        PicturePresenter& picture;
        const PictureModes& modes;
    };
    struct Calls {
        std::function<void()> tick;
        /// The reader has found the editor's process; `first` once in each follow.
        std::function<void(host::ProcessID pid, bool first)> processRead;
    };
    /// What one tick found and did.
    struct Step {
        double now = 0;
        std::optional<EditorSnapshot> snapshot = std::nullopt;
        double readMs = 0;
        bool editorFront = false;
        unsigned buttons = 0;
        TopLeftPoint pointer = {};
        bool held = false;
        DragFollower::Followed followed = {};
        std::optional<EditorSample> sample = std::nullopt;
        PlayerSnapshot player = {};
        PlayerCommands commands = {};
    };
    /// Words for a playhead outside the movie: for the menu, and for the picture's label.
    struct Outside {
        std::string line;
        std::string label;
    };

    FollowRun(const EngineContext& context, const Parts& parts, Calls calls);

    /// Null between follows.
    const EditorReader* reader() const { return reader_.get(); }
    std::optional<host::ProcessID> processID() const { return reader_ ? reader_->processID() : std::nullopt; }
    /// Also when the reader has already found the process gone.
    bool follows(host::ProcessID pid) const { return reader_ && (processID() == pid || lastProcess == pid); }
    const HandleCue& cue() const { return cue_; }
    /// The state with the tab and timecode of the last reading.
    EngineState liveState() const;
    std::optional<Outside> outsideMovie() const;
    /// What reading RX has cost so far; absent for other editors.
    std::optional<RXReadThrift::Costs> rxCosts() const;

    /// The start of a follow, in the order of these four.
    void attach(std::unique_ptr<EditorReader> reader, Date sendStartedAt);
    void prepare(EditorKind editor);
    void startReads(EditorKind editor, std::string_view editorLabel, std::optional<double> movieLength);
    void startPolling(EditorKind editor);
    void decideComposite();

    Step read(double now);
    void steer(Step& step);
    /// The step for a player that counts on the session's timeline.
    DriveReading driveReading(const Step& step) const;
    void traceEvent(const Step& step, const std::optional<std::string>& what);
    void finish(const Step& step);

    void seekFinished(double now);
    /// The player has a new proxy, which the next reading seeks in.
    void restart(std::optional<double> movieLength);
    void setMovieLength(std::optional<double> seconds) { controller.movieLength = seconds; }

    /// The end of a follow, in the order of these three.
    void report();
    void stopPolling();
    void reset();

private:
    static constexpr double never = -std::numeric_limits<double>::infinity();

    void takeSnapshot(Step& step);
    void noteProcess(const Step& step);
    void logChanges(const std::optional<EditorSnapshot>& snapshot);
    void watchTab(const Step& step);
    void makeSample(Step& step);
    bool movieMovedUnder(const EditorSample& sample) const;
    void record(const Step& step);
    void showHandles(const Step& step);
    void showLabel(double now);
    void reschedule(double interval);
    void rewind();
    void viewMoved(const host::ScrollEvent& event);

    const EngineContext& context;
    const MappedSend& mapped;
    const MovieStart& start;
    PictureWindow& window;
    PictureContent& content;
    PicturePresenter& picture;
    const PictureModes& modes;
    Calls calls;

    std::unique_ptr<EditorReader> reader_;
    std::optional<host::ProcessID> lastProcess;
    FollowController controller;
    Readability readability;
    DragFollower drags;
    ReadsRecorder reads;
    OffTabWatch offTab;
    HandleCue cue_;
    BorderTint borderTint = BorderTint::plain;

    host::Timer pollTimer;
    double pollInterval = 0;
    std::optional<EditorSnapshot> lastSnap;
    double lastChange = 0;
    double lastEditorRead = never;
    /// The buttons of the last poll, and the pointer where it was last asked for.
    unsigned lastButtons = 0;
    TopLeftPoint lastPointer = {};
    double lastLabel = 0;
    std::optional<std::int64_t> liveTab;
    std::optional<std::string> liveTimecode;
    std::optional<std::string> lastNoteLogged;
    std::optional<std::string> lastTabLogged;
    Subscription viewMonitor;
    double lastViewEventLogged = never;

    /// RX's memory at the follow's first reading, and our own figures at its start.
    struct EditorMemory {
        std::uint64_t bytes = 0;
        double at = 0;
    };
    std::optional<EditorMemory> editorMemory;
    std::optional<ProcessStats> followFrom;
};

} // namespace qm
