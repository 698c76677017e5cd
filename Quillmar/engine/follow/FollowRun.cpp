/*
 * Runs a follow from the reader's arrival to the final report. On each poll read() fills a Step
 * from the editor, steer() adds the player's state and the controller's commands, and finish()
 * records the Step, updates border and label, and sets the pace of polling. attach() must come
 * first, because read() uses the reader untested, and report() must come before reset(), which
 * gives the reader up. Scroll events arrive between polls and work from the last snapshot.
 */
#include "Quillmar/engine/follow/FollowRun.h"

#include "QMCore/model/PollPolicy.h"
#include "QMCore/session/MovieRange.h"
#include "QMCore/support/Collections.h"
#include "QMCore/support/Numbers.h"
#include "QMPlatform/model/ProcessMemory.h"
#include "QMPlatform/model/WindowList.h"
#include "QMPlatform/rx/RXReader.h"
#include "Quillmar/engine/follow/FollowWords.h"
#include "Quillmar/engine/notices/BuildWords.h"

#include <fmt/core.h>

namespace qm {
namespace {

// All in seconds.
/// While the pointer drags in SpectraLayers, a reading younger than this is used again.
constexpr double reuseReading = 0.095;
// The label is renewed at most about 33 times a second while playing and 4 times while still.
constexpr double labelWhilePlaying = 0.03;
constexpr double labelWhileStill = 0.25;
// Spaces out the scroll events in the trace; the beginning and end of a gesture are written
// regardless.
constexpr double viewEventInterval = 0.1;

} // namespace

FollowRun::FollowRun(const EngineContext& context, const Parts& parts, Calls calls)
    : context(context), mapped(parts.mapped), start(parts.start), window(parts.window), content(parts.content),
      picture(parts.picture), modes(parts.modes), calls(std::move(calls)), reads(context) {}

// During a follow the tab and timecode come from the last sample, so the state can change with
// every poll without a change in the status.
EngineState FollowRun::liveState() const {
    if (const auto editor = context.status.followedEditor())
        return engineState::Following{*editor, liveTab, liveTimecode};
    return context.status.state();
}

// A notice about the range takes the place of this one, and without a mapping there is no movie
// position to judge.
std::optional<FollowRun::Outside> FollowRun::outsideMovie() const {
    if (!context.status.isFollowing() || !controller.outsidePicture() || content.rangeNotice() ||
        !controller.isMapped())
        return std::nullopt;
    // The offset plus the editor's time is the position in the movie. With an offset of -5 s and
    // the editor at 3 s it is -2 s, before the start. The picture is known to be outside by now,
    // so anything from 0 up lies past the end.
    const bool before = controller.offset() + controller.editorTime(context.clock.uptime()) < 0;
    return Outside{OutsideMovie::line(before, start.movieStartChoice().timecode, start.endLabel()),
                   OutsideMovie::label(before)};
}

std::optional<RXReadThrift::Costs> FollowRun::rxCosts() const {
    const auto* rx = dynamic_cast<const RXReader*>(reader_.get());
    if (!rx)
        return std::nullopt;
    const auto pid = rx->processID();
    // The starting bytes and the seconds count from the first successful RX reading, not from the
    // start of the follow. Without it the bytes are empty and the seconds 0.
    return RXReadThrift::Costs{.editor = "RX",
                               .startBytes = editorMemory ? std::optional(editorMemory->bytes) : std::nullopt,
                               .endBytes = pid ? ProcessMemory::footprint(context.system, *pid) : std::nullopt,
                               .seconds = editorMemory ? context.clock.uptime() - editorMemory->at : 0,
                               .looks = rx->looks(),
                               .reads = rx->elementReads(),
                               .on = rx->thrift()};
}

void FollowRun::attach(std::unique_ptr<EditorReader> reader, Date sendStartedAt) {
    // Stored first, because decideComposite() reaches the RX reader through reader_.
    reader_ = std::move(reader);
    if (reader_->kind() == EditorKind::rx)
        decideComposite();
    reader_->sendStarted(sendStartedAt);
}

void FollowRun::decideComposite() {
    const auto [tab, why] =
        decide(context.settings.compositeView, mapped.tabStarts, mapped.compositeFrames, mapped.tc.sampleRate);
    if (tab) {
        const auto zero = lookUp(mapped.tabStarts, *tab);
        context.log(fmt::format("COMPOSITE VIEW · followed as tab {}: {} · Composite's zero = {}", *tab, why,
                                zero ? mapped.tc.labelAtSample(*zero, 2) : "?"));
    } else {
        context.log("COMPOSITE VIEW · the picture steps aside: " + why);
    }
    // Set even when no tab was chosen, so that an earlier choice doesn't linger in the reader.
    if (auto* rx = dynamic_cast<RXReader*>(reader_.get()))
        rx->compositeTab = tab;
}

void FollowRun::prepare(EditorKind editor) {
    rewind();
    // Kept apart from rewind(), which also runs in the middle of a follow, where the counts have
    // to go on.
    controller.resetStats();
    // RX's clock is one element per digit, and can be caught between two values.
    controller.tuning.confirmJumpsWhilePlaying = editor == EditorKind::rx;
    // A new follower also drops the counts and the trust in tabs from an earlier follow.
    drags = DragFollower(editor);
    if (editor == EditorKind::spectraLayers)
        viewMonitor = context.input.onScroll([this](const host::ScrollEvent& event) { viewMoved(event); });
}

void FollowRun::startReads(EditorKind editor, std::string_view editorLabel, std::optional<double> movieLength) {
    // The baseline for the process figures in the summary. report() writes that summary only while
    // this is set.
    followFrom = sampleProcessStats(context.system, context.clock);
    const FollowWords::TraceFacts facts{
        .editor = editor,
        .versions = fmt::format("Quillmar build {} · {} · {}", BuildWords::build(context.bundle),
                                BuildWords::macOS(context.system.machine()), editorLabel),
        .started = context.clock.now(),
        .movieStart = start.movieStartChoice(),
        .movieStartSeconds = start.movieStartSeconds(),
        .movieLength = movieLength};
    reads.startReads(editor, FollowWords::readsHeader(facts, mapped));
}

void FollowRun::startPolling(EditorKind editor) {
    reschedule(PollPolicy::forEditor(editor).editorReadInterval());
}

void FollowRun::reschedule(double interval) {
    // The timer is replaced only when the interval changes. finish() asks on each poll, and a new
    // timer every time would keep pushing the next tick back.
    if (std::exchange(pollInterval, interval) != interval)
        pollTimer = context.mainQueue().every(interval, calls.tick);
}

FollowRun::Step FollowRun::read(double now) {
    Step step{.now = now};
    takeSnapshot(step);
    noteProcess(step);
    readability.noteReadable(step.snapshot, *reader_, now, context);
    // A reading that vanishes or returns counts as a change too. lastChange feeds the polling pace
    // in finish(), and lastSnap may be empty afterwards.
    if (step.snapshot != lastSnap) {
        lastChange = now;
        lastSnap = step.snapshot;
    }
    logChanges(step.snapshot);
    watchTab(step);
    step.editorFront = reader_->isFrontmost();
    step.buttons = context.input.pressedButtons();
    // The pointer counts only while a button is down and where the buttons change, and asking the window server for it
    // costs a round trip on every poll.
    if (step.buttons != 0 || step.buttons != lastButtons)
        lastPointer = context.input.pointer();
    // Set after the test above, so the poll on which the buttons go from 1 to 0 still reads where
    // they were released.
    lastButtons = step.buttons;
    step.pointer = lastPointer;
    // A button held while another app is in front is no drag in the editor.
    step.held = (step.buttons & host::Input::leftButton) != 0 && step.editorFront;
    // A Step has a sample exactly when it has a snapshot; driveReading() and showHandles() rely on
    // that.
    if (step.snapshot)
        makeSample(step);
    return step;
}

void FollowRun::takeSnapshot(Step& step) {
    // The pointer is fresh on each poll even when the snapshot isn't, so the drag is followed
    // between readings. After a reading at 10.00 s, a poll at 10.05 s uses it again and one at
    // 10.10 s reads anew. A reused snapshot leaves readMs untouched.
    if (drags.pointerDrag() && lastSnap && step.now - lastEditorRead < reuseReading) {
        step.snapshot = lastSnap;
        return;
    }
    const double began = context.clock.uptime();
    step.snapshot = reader_->read();
    step.readMs = (context.clock.uptime() - began) * 1000;
    // Takes the poll's time and not the end of the reading, so a slow reading uses up part of its
    // own lifetime.
    lastEditorRead = step.now;
}

void FollowRun::noteProcess(const Step& step) {
    const auto pid = reader_->processID();
    if (!pid)
        return;
    // Taken once, at the first poll that has both a snapshot and a footprint; rxCosts() measures
    // growth from here.
    if (!editorMemory && step.snapshot && reader_->kind() == EditorKind::rx)
        if (const auto bytes = ProcessMemory::footprint(context.system, *pid))
            editorMemory = EditorMemory{*bytes, step.now};
    // Reports the first process and each later change, with true only for the first. Polls without
    // a process have returned above, so a short gap before the same process comes back isn't a
    // change.
    if (const auto before = std::exchange(lastProcess, pid); before != pid)
        calls.processRead(*pid, !before);
}

void FollowRun::logChanges(const std::optional<EditorSnapshot>& snapshot) {
    const std::string_view editor = rawValue(reader_->kind());
    if (auto note = reader_->note(); note != lastNoteLogged) {
        if (note)
            context.log(fmt::format("{} · {}", editor, *note));
        // Also stored when the note goes away, so the same note is logged again if it returns.
        lastNoteLogged = std::move(note);
    }
    if (!snapshot || snapshot->tab == lastTabLogged)
        return;
    lastTabLogged = snapshot->tab;
    const auto number = snapshot->tabNumber;
    // Three endings: "tab 3" for a tab of the send, "tab 3, not in this send" for a numbered tab
    // that has no start, and "not a send tab" without a number.
    context.log(fmt::format(
        "{} tab · \"{}\" → {}", editor, snapshot->tab,
        number ? fmt::format("tab {}{}", *number, mapped.tabStartSeconds(number) ? "" : ", not in this send")
               : "not a send tab"));
}

void FollowRun::watchTab(const Step& step) {
    // Empty means that nothing was read, which is not the same as false, a tab read and found to
    // be outside the send.
    const auto inSend =
        step.snapshot ? std::optional(mapped.tabStartSeconds(step.snapshot->tabNumber).has_value()) : std::nullopt;
    if (!offTab.note(inSend, step.now))
        return;
    picture.setOffTab(offTab.off());
    if (offTab.off()) {
        context.log(fmt::format("PICTURE · hidden · \"{}\" is not a tab of this send", step.snapshot->tab));
        // The player is stopped before rewind() makes the controller forget what it was doing.
        window.apply({PauseCommand{}});
        rewind();
        // The picture on hand belongs to the tab that was left; seekFinished() asks seekLanded()
        // before it updates the picture again.
        content.waitForSeek();
        picture.updatePicture();
        picture.syncProToolsWindow();
    } else {
        context.log("PICTURE · back on a tab of this send");
    }
    picture.checkWindowsSoon();
}

// Needs a snapshot, which read() checks before calling.
void FollowRun::makeSample(Step& step) {
    const EditorSnapshot& snapshot = *step.snapshot;
    const auto tab = snapshot.tabNumber;
    step.followed = drags.update(snapshot,
                                 {.now = step.now,
                                  .held = step.held,
                                  .pointer = step.pointer,
                                  .tabSeconds = tab ? lookUp(mapped.tabSeconds, *tab) : std::nullopt},
                                 context.log);
    step.sample = EditorSample{
        .tab = snapshot.tab, .clock = step.followed.time, .scrub = step.followed.scrub, .playing = snapshot.playing};
    liveTab = tab;
    // Cleared first, so a tab without a start shows no timecode left over from another tab.
    liveTimecode.reset();
    if (const auto tabStart = mapped.tabStartSeconds(tab)) {
        // The offset is where the tab starts within the movie. With the tab at 3605 s and the
        // movie at 3600 s it is 5 s, so an editor clock of 2 s means 7 s into the movie and a
        // timecode label for 3607 s.
        step.sample->movieOffset = *tabStart - start.movieStartSeconds();
        liveTimecode = mapped.tc.labelAtSeconds(*tabStart + step.followed.time);
    }
}

/// The controller seeks when a stopped clock changes, not when the movie is placed anew beneath it.
bool FollowRun::movieMovedUnder(const EditorSample& sample) const {
    // Say the clock rests at 2 s and a new movie start turns the offset from 5 to 3: the frame
    // wanted moves from 7 s to 5 s though the clock hasn't changed. Another tab, or a sample
    // without an offset, is left to the controller's ordinary update.
    return controller.isMapped() && controller.mode() == FollowController::Mode::hold &&
           controller.tab() == sample.tab && sample.movieOffset && sample.movieOffset != controller.offset();
}

void FollowRun::steer(Step& step) {
    // Has to come before the update, so that the controller meets this sample with no earlier
    // position to compare it with.
    if (step.sample && movieMovedUnder(*step.sample))
        rewind();
    // Taken before the commands are applied, so the trace shows the player as the controller saw
    // it.
    step.player = window.snapshot();
    step.commands = controller.update(step.now, step.sample, step.player);
    window.apply(step.commands);
}

DriveReading FollowRun::driveReading(const Step& step) const {
    DriveReading reading{.now = step.now, .sample = step.sample, .editorFront = step.editorFront};
    const auto tab = step.snapshot ? step.snapshot->tabNumber : std::nullopt;
    if (const auto tabStart = mapped.tabStartSeconds(tab)) {
        // In this copy the offset is the tab's start in the session, not in the movie: 3605 in the
        // example of makeSample(), where the Step's own sample keeps 5.
        reading.sample->movieOffset = tabStart;
        if (const auto region = mapped.region(tab))
            reading.clip = {.start = mapped.seconds(region->start) + *tabStart,
                            .end = mapped.seconds(region->end) + *tabStart};
    }
    return reading;
}

void FollowRun::traceEvent(const Step& step, const std::optional<std::string>& what) {
    // The event carries the player's state from steer(), so a Step that hasn't been steered has
    // none to show.
    if (what)
        reads.event(step.now, *what, step.player);
}

void FollowRun::finish(const Step& step) {
    record(step);
    showHandles(step);
    showLabel(step.now);
    const bool inPlayMode = controller.mode() == FollowController::Mode::play;
    const PollPolicy::Activity activity{.editorFrontmost = step.editorFront,
                                        .secondsSinceChange = step.now - lastChange,
                                        .playing =
                                            step.snapshot ? step.snapshot->playing.value_or(inPlayMode) : inPlayMode,
                                        .held = step.held,
                                        .pointerDrag = drags.pointerDrag()};
    // Without an interval the timer goes on at its present pace.
    if (const auto interval = PollPolicy::forEditor(reader_->kind()).interval(context.status.state(), activity))
        reschedule(*interval);
}

void FollowRun::record(const Step& step) {
    if (step.followed.check)
        traceEvent(step, FollowWords::clickEvent(*step.followed.check));
    // Called on polls without a press as well, so that a release can be noticed.
    reads.noteButtons(step.now, step.buttons, step.pointer, *reader_, step.player);
    ReadTrace::Reading row{.readMs = step.readMs,
                           .pointerTime = step.followed.pointerTime,
                           .follow = step.followed.follow,
                           .mode = std::string(rawValue(controller.mode())),
                           .outside = controller.outsidePicture(),
                           .front = step.editorFront,
                           .buttons = step.buttons,
                           .mouse = step.pointer,
                           .player = step.player,
                           .commands = step.commands};
    // A poll without a snapshot still gets its row, with tab, clock and selection empty, so gaps
    // in reading show in the trace.
    if (const auto& snapshot = step.snapshot) {
        row.tab = snapshot->tab;
        row.clock = snapshot->clock;
        row.playing = snapshot->playing;
        row.selStart = snapshot->selectionStart;
        row.selEnd = snapshot->selectionEnd;
    }
    reads.add(step.now, std::move(row));
}

void FollowRun::showHandles(const Step& step) {
    // Stays empty when nothing was read or the tab has no region, which keeps "unknown" apart from
    // "in the handles".
    std::optional<bool> inClip;
    if (const auto region = step.snapshot ? mapped.region(step.snapshot->tabNumber) : std::nullopt)
        inClip = region->contains(saturatingInt(static_cast<double>(mapped.tc.sampleRate) * step.sample->clock));
    // Under Bypass or off the send's tabs the cue is cleared instead of being fed. The status is
    // told only when the call returns true, not on each poll.
    if (context.settings.menuBarCue &&
        (context.status.bypassed() || offTab.off() ? cue_.clear() : cue_.note(inClip, step.now)))
        context.status.changed();
    if (window.isVisible()) {
        // The next tint depends on the last one as well, so it is kept between polls and stands
        // still while the window is hidden.
        borderTint = nextBorderTint(context.settings.handlesBorder, inClip, borderTint);
        window.setBorderColor(PictureWindow::color(borderTint));
    }
}

void FollowRun::showLabel(double now) {
    const bool playing = controller.mode() == FollowController::Mode::play;
    // A hidden window leaves lastLabel alone, so a window that was hidden for longer than the
    // interval gets its label on the first poll after it shows.
    if (!window.isVisible() || now - lastLabel <= (playing ? labelWhilePlaying : labelWhileStill))
        return;
    lastLabel = now;
    const auto outside = outsideMovie();
    window.setLabel("Quillmar · " + StatusLine::text(liveState()) + (outside ? " · " + outside->label : ""));
}

void FollowRun::seekFinished(double now) {
    const PlayerCommands commands = controller.seekFinished(now);
    // Applied whether or not a follow is on; only the news of the picture below depends on that.
    window.apply(commands);
    reads.event(now, "seek done", window.snapshot(), commands);
    // seekLanded() is asked last, so a seek that ends outside a follow or without a mapping never
    // reaches it.
    if (!context.status.isFollowing() || !controller.isMapped() || !content.seekLanded())
        return;
    // The first reason that holds is the one logged: Bypass goes before Video Sync, and that
    // before Pro Tools' video.
    context.log(fmt::format("PICTURE · seek done · {}",
                            context.status.bypassed()         ? "ready, hidden by Bypass"
                            : modes.videoSync.isDriving()     ? "ready, set aside while Video Sync is driven"
                            : modes.proToolsVideo.isDriving() ? "ready, set aside for Pro Tools' video"
                                                              : "showing"));
    picture.updatePicture();
}

void FollowRun::viewMoved(const host::ScrollEvent& event) {
    if (!lastSnap)
        return;
    const TopLeftPoint pointer = context.input.pointer();
    // Scrolling counts only over the spectrogram. When the snapshot has no display area, the
    // largest window of the editor's process stands in for it.
    std::optional<TopLeftRect> area = lastSnap->display;
    if (const auto pid = processID(); pid && !area)
        area = WindowList::largest(context.desktop, *pid);
    if (!area || !area->contains(pointer))
        return;
    const double now = context.clock.uptime();
    if (event.beginsOrEnds || now - lastViewEventLogged >= viewEventInterval) {
        lastViewEventLogged = now;
        reads.event(now, FollowWords::scrollEvent(event, pointer, lastSnap->tab), window.snapshot());
    }
    // Outside the spacing above: each scroll over the area reaches the drags, even one that the
    // trace leaves out.
    drags.viewChanged(lastSnap->tab, context.log);
}

void FollowRun::restart(std::optional<double> movieLength) {
    setMovieLength(movieLength);
    rewind();
}

/// The controller starts afresh, and the next picture doesn't start black.
void FollowRun::rewind() {
    controller.reset();
    window.apply({BlankCommand{false}});
}

void FollowRun::report() {
    reads.writeReads();
    // Costs without a single look would say nothing, so they are left out.
    if (const auto costs = rxCosts(); costs && costs->looks > 0)
        context.log(RXReadThrift::summary(*costs));
    // Taking the baseline away makes a second report() skip the summary until startReads() sets a
    // new one.
    if (const auto from = std::exchange(followFrom, std::nullopt))
        context.log(FollowWords::summaryLine(
            {.stats = controller.stats(),
             .editor = reader_->kind(),
             .drags = drags.summary(),
             .blips = readability.blips(),
             .longestBlip = readability.longestBlip(),
             .process = ProcessStats::label(*from, sampleProcessStats(context.system, context.clock))}));
}

void FollowRun::stopPolling() {
    pollTimer.cancel();
    // No real interval is 0, so the next reschedule() sees a change and makes a timer. With the
    // old value kept, asking for the same interval would leave polling stopped.
    pollInterval = 0;
}

void FollowRun::reset() {
    rewind();
    borderTint = BorderTint::plain;
    window.setBorderColor(PictureWindow::plainBorder);
    // Moved out first, so reader_ is already null while forget() runs; the reader is destroyed at
    // the end of this statement.
    if (const auto reader = std::move(reader_))
        reader->forget();
    lastProcess.reset();
    editorMemory.reset();
    readability = {};
    drags = DragFollower();
    offTab.reset();
    lastSnap.reset();
    liveTab.reset();
    liveTimecode.reset();
    lastNoteLogged.reset();
    lastTabLogged.reset();
    // Ends the scroll events that prepare() asked for, so none reaches the run after its reader is
    // gone.
    viewMonitor.cancel();
    if (cue_.clear())
        context.status.changed();
}

} // namespace qm
