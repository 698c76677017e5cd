/*
 * Drives the SpectraLayers watcher and reader over scratch files, a written log and a clock that
 * moves only when a test advances it. The watcher sees files change in the temporary folder and
 * uses the log to tell a new send from audio sent back. The reader waits for the log to say that
 * the tabs are loaded, then finds the playhead, play button and display by hit tests in the
 * editor's window. Log lines and file times must follow the manual clock, because both classes
 * judge them by their age.
 */
#include "QMHost/manual/ManualScheduler.h"
#include "QMPlatform/editors/SpectraLayersReader.h"
#include "QMPlatform/editors/SpectraLayersTrailWatcher.h"
#include "standins/common/Clip.h"
#include "tests/support/FakeAccessibility.h"
#include "tests/support/FakeDesktop.h"
#include "tests/support/FakeInput.h"
#include "tests/support/FakeWorkspace.h"
#include "tests/support/FaultyFiles.h"
#include "tests/support/Must.h"
#include "tests/support/ScratchFolder.h"

#include <gmock/gmock.h>

namespace qm::testing {
namespace {

using Events = std::vector<ConnectEvent>;
using standin::Element;

class SpectraLayers : public ::testing::Test {
protected:
    host::RunningApplication launch(const std::string& version = "12") {
        return workspace.launch({.bundleID = "com.Steinberg.SpectraLayers" + version});
    }
    // Writes one line stamped with any time of day, while the file itself is dated by the manual
    // clock. Without that date the disk would use the real time, and the file's age would mean
    // nothing to the code under test.
    void logAt(const std::string& time, const std::string& text, const std::string& file = "SpectraLayers 12/a.txt") {
        const Path written =
            scratch.append(places.home / "Library/Logs/Steinberg" / file, time + " a b " + text + "\n");
        must(files.setModified(written, scheduler.now()));
    }
    void log(const std::string& text) { logAt(scheduler.local(scheduler.now()).format("HH:mm:ss.SSS"), text); }

    ScratchFolder scratch;
    host::Places places = scratch.places();
    host::ManualScheduler scheduler;
    FaultyFiles files;
    FakeWorkspace workspace;
};

TEST_F(SpectraLayers, RecentLogLinesLeaveOutOldFilesAndYesterdaysLines) {
    const auto texts = [&] {
        return mapped(SpectraLayersReader::recentLogLines(files, places.home, scheduler),
                      [](const SpectraLayersLog::Line& line) { return line.text; });
    };
    // Two minutes pass after this file's last change, so it is old by the time the log is read.
    logAt("11:00:00", "old file", "SpectraLayers 11/a.txt");
    scheduler.advance(120);
    logAt("12:00:00", "no text file", "SpectraLayers 12/a.log");
    logAt("12:00:00", "another program", "Cubase 12/a.txt");
    // Log lines carry no date. A time later than now, such as this one read shortly after noon,
    // must belong to the day before.
    logAt("18:00:00", "evening");
    logAt("23:59:30", "midnight");
    logAt("12:02:03", "now");
    EXPECT_THAT(texts(), ::testing::ElementsAre("now"));

    // The two advances add up to 12 hours and 5 seconds, which takes noon to 00:00:05. The line of
    // 23:59:30 is then 35 s old and counts, though its time of day is the later one; the evening
    // line is hours old and stays out.
    scheduler.advance(12 * 3600 - 115);
    log("now");
    EXPECT_THAT(texts(), ::testing::ElementsAre("midnight", "now"));
}

class SpectraLayersWatcher : public SpectraLayers {
protected:
    void SetUp() override {
        // This file is there before the watcher starts, so it belongs to the starting state and
        // gives no event in the tests below.
        write("Pro Tools Edit 5.wav");
        watcher.onNote = [this](const SpectraLayersNote& note) { notes.push_back(note); };
        watcher.start([this](const ConnectEvent& event) { events.push_back(event); });
        // Lets the work begun by start() finish before a test changes anything.
        scheduler.runUntilIdle();
    }
    void write(const std::string& name) {
        // The audio is the same at each call, so a rewrite shows by its time and not by its
        // content.
        const standin::Clip clip{.frames = 1000, .stamp = 77, .leadingSilence = 10};
        must(files.setModified(scratch.write(places.onHost("/private/tmp") / name, clip.waveFile()), scheduler.now()));
    }
    // Takes the events out as it returns them, so each expectation covers just the time since the
    // last one.
    Events after(double seconds) {
        scheduler.advance(seconds);
        return std::exchange(events, {});
    }

    // The numbers repeat those of the clip in write(): 1000 frames, 10 of them silent at the
    // start.
    const ConnectSend send{{{.tab = 1, .frames = 1000, .sampleRate = 48000, .leadingSilence = 10, .channels = 1}}};
    SpectraLayersTrailWatcher watcher{{scheduler, scheduler, files, workspace, places}};
    Events events;
    std::vector<SpectraLayersNote> notes;
};

TEST_F(SpectraLayersWatcher, SeesTabFilesWhileTheEditorRunsAndAsksTheLogAboutARewrite) {
    write("Pro Tools Edit.wav");
    // SetUp has already caused listings. From 0, the count shows that nothing is listed for 10 s
    // while no editor runs, although a new file is waiting.
    files.listings = 0;
    EXPECT_EQ(after(10), Events{});
    EXPECT_EQ(files.listings, 0);
    launch();
    EXPECT_EQ(after(1), Events{SendStarted{}});
    watcher.expectTabs(ExpectedTabs{.perClip = 1});
    EXPECT_EQ(after(1.5), Events{send});

    // Rewriting a known file first looks like audio sent back. The edit command logged afterwards
    // corrects that, and the same change is then reported as a send.
    write("Pro Tools Edit.wav");
    EXPECT_EQ(after(1), Events{SendBackStarted{}});
    log("file command: edit");
    EXPECT_EQ(after(5), (Events{SendStarted{}, send}));

    // Nor does yesterday evening's command make a send of this.
    logAt("19:00:00", "file command: edit");
    write("Pro Tools Edit.wav");
    // With no fresh command the first reading stands: the tab comes back with its 1000 frames and
    // a default verdict.
    EXPECT_EQ(after(6), (Events{SendBackStarted{}, SendBack{{{1, 1000, LengthVerdict{}}}}}));

    watcher.stop();
    // Called after stop() on purpose: it must not start a timer again, so nothing may be pending.
    watcher.expectTabs(ExpectedTabs{});
    scheduler.runUntilIdle();
    EXPECT_EQ(scheduler.pendingCount(), 0U);
}

TEST_F(SpectraLayersWatcher, CountsOnlyTheLogLinesOfTheOneFilesLatestChange) {
    launch();
    const std::string command = "command: x -edit /tmp/ProTools_Data.wav";
    log(command);
    write("ProTools_Data.wav");
    EXPECT_EQ(after(2.5), (Events{SendStarted{}, send}));
    // The command of the first write is 2.5 s old by now and belongs to that change. If it counted
    // again, this would be reported as another send.
    write("ProTools_Data.wav");
    EXPECT_EQ(after(5.5), (Events{SendBackStarted{}, SendBack{{{1, 1000, LengthVerdict{}}}}}));
    // Two commands for a single change mean that clips were sent one by one into the same file.
    // That gives a note with the count 2 and no events; the single command at the start gave no
    // note.
    log(command);
    log(command);
    write("ProTools_Data.wav");
    EXPECT_EQ(after(3), Events{});
    EXPECT_EQ(notes, std::vector<SpectraLayersNote>{spectraLayersNote::ClipByClip{2}});
}

/// Each hit test takes this long.
class SlowAccessibility : public FakeAccessibility {
public:
    explicit SlowAccessibility(host::Clock& clock) : clock(clock) {}

    // Sleeps on the manual clock before it answers, even when the answer is an error, so the
    // reader sees its time used up without the test really waiting.
    host::AXResult<host::AXElement> elementAt(const host::AXElement& application, TopLeftPoint point) override {
        clock.sleep(hitSeconds);
        return FakeAccessibility::elementAt(application, point);
    }

    double hitSeconds = 0;

private:
    host::Clock& clock;
};

// Three copies of the editor run, but only one owns a window on the desktop. It was launched
// neither first nor last, so the reader can't find it by launch order and has to go by the window.
class SpectraLayersReading : public SpectraLayers {
protected:
    void SetUp() override { desktop.show({.owner = app.pid, .bounds = bounds}); }
    std::string failureAfter(double seconds) {
        scheduler.advance(seconds);
        return reader.read() ? "none" : reader.failure().value_or("");
    }

    static constexpr TopLeftRect bounds{100, 100, 500, 400};
    host::RunningApplication older = launch("9");
    host::RunningApplication app = launch();
    host::RunningApplication twin = launch();
    SlowAccessibility accessibility{scheduler};
    FakeDesktop desktop;
    FakeInput input;
    // The address is decoded to "Pro Tools Edit 2.wav", and the number at the end of that name
    // makes it tab 2.
    Element& window = accessibility.application(app.pid)
                          .add({{"AXRole", "AXWindow"}, {"AXDocument", "file:///tmp/Pro%20Tools%20Edit%202.wav"}})
                          .setFrame(bounds);
    Element& clock = window
                         .add({{"AXIdentifier", "a.Transport.transporttime"},
                               {"AXDescription", "Playhead Position"},
                               {"AXValue", "0:01:02.500"}})
                         .setFrame({300, 470, 60, 10});
    Element& play = window.add({{"AXIdentifier", "a.Transport.play"}, {"AXValue", 1.0}}).setFrame({200, 480, 20, 20});
    SpectraLayersReader reader{{accessibility, workspace, desktop, input, scheduler, files, places}};
};

TEST_F(SpectraLayersReading, WaitsForTheLogToSayThatTheTabsAreLoaded) {
    // Waiting is not a failure: nothing is read, yet the failure text stays empty and the note
    // tells what is awaited.
    const auto noteAfter = [&](double seconds) {
        EXPECT_EQ(failureAfter(seconds), "");
        return reader.note();
    };
    reader.sendStarted(scheduler.now());
    EXPECT_EQ(noteAfter(0), "waiting for SpectraLayers to load the tabs");
    // Two edit commands set the expected count to 2, and one file read so far makes it "1 of 2".
    log("file command: edit");
    log("file command: edit");
    log("Read Pro Tools Edit.wav");
    EXPECT_EQ(noteAfter(0.25), "SpectraLayers loading tabs: 1 of 2");
    // "Ready" ends the loading even though only one of the two tabs was read. Reading still holds
    // off for half a second more.
    log("Ready");
    EXPECT_EQ(noteAfter(0.25), "SpectraLayers loaded 1 tab(s) (its log) · reading in 0.5 s");
    noteAfter(0.25);
    // Up to here the editor hasn't been asked anything, so the wait puts no load on it while it
    // opens files.
    EXPECT_EQ(accessibility.messages, 0);
    scheduler.advance(0.25);
    // The playhead text 0:01:02.500 is 62.5 s, and the play button's value of 1 means playing.
    EXPECT_EQ(reader.read(), (EditorSnapshot{"Pro Tools Edit 2.wav", 2, 62.5, true}));
    EXPECT_EQ(reader.note(), std::nullopt);

    // The "Ready" of the first send is 11.75 s old when the second begins and must not end its
    // wait. At exactly 10 s the reader still waits; a tenth of a second later it reads without a
    // signal.
    scheduler.advance(11);
    reader.sendStarted(scheduler.now());
    noteAfter(10);
    play.remove();
    scheduler.advance(0.1);
    // Without the button the state is unknown, which is nullopt and not false.
    EXPECT_EQ(must(reader.read()).playing, std::nullopt);
    EXPECT_EQ(reader.note(), "no load signal in its log after 10 s: reading anyway");
}

TEST_F(SpectraLayersReading, SaysWhyNothingIsRead) {
    const std::string noDocument = "the open tab (main window's document) is empty · main window: ";
    const std::string notFound = "Playhead Position not found in the status bar (183 hit-tests";
    // A plain path with a bare percent sign doesn't pass as a document's address, so the tab
    // counts as empty although the call to the main window succeeded.
    window.set("AXDocument", "/tmp/100%.wav");
    EXPECT_EQ(failureAfter(1), noDocument + "read");
    accessibility.application(app.pid).failOn("AXMainWindow", host::axError::noValue);
    EXPECT_EQ(failureAfter(1), noDocument + "kAXErrorNoValue (-25212)");
    // A playhead that can't be read is reported ahead of the missing document.
    clock.set("AXValue", "12 s");
    EXPECT_EQ(failureAfter(1), "Playhead Position: reads \"12 s\"");
    // With no time passed, the reader still asks the element it knows and reports that element's
    // error. A second later it searches again, and the changed description rules the element out
    // although its identifier is the same.
    clock.set("AXDescription", "Selection Start").failOn("AXValue", host::axError::failure);
    EXPECT_EQ(failureAfter(0), "Playhead Position: kAXErrorFailure (-25200)");
    EXPECT_EQ(failureAfter(1), notFound + ", all answered) · AXIsProcessTrusted true");
    accessibility.trusted = false;
    EXPECT_EQ(failureAfter(1), notFound + ": kAXErrorAPIDisabled (-25211) ×183) · AXIsProcessTrusted false");
    desktop.windows.clear();
    EXPECT_EQ(failureAfter(1), "no SpectraLayers window on screen to hit-test");
    // The two copies without a window have to quit as well before the editor counts as not
    // running.
    for (const auto& running : {older, app, twin})
        workspace.quit(running);
    EXPECT_EQ(failureAfter(0), "SpectraLayers isn't running");
}

TEST_F(SpectraLayersReading, GivesUpOnAHangingEditorAfterASecondAndThenLeavesItAlone) {
    accessibility.error = host::axError::cannotComplete;
    // Four hit tests of 0.25 s use up one second, so the search stops there instead of going on to
    // 183.
    accessibility.hitSeconds = 0.25;
    EXPECT_THAT(failureAfter(0), ::testing::HasSubstr("(4 hit-tests: kAXErrorCannotComplete (-25204) ×4)"));
    failureAfter(0.75);
    // The count hasn't moved after 0.75 s, so the reader is keeping its distance. Another 0.25 s
    // completes the second of rest, and the next read succeeds.
    EXPECT_EQ(accessibility.messages, 4);
    accessibility.error.reset();
    accessibility.hitSeconds = 0;
    EXPECT_EQ(failureAfter(0.25), "none");
}

TEST_F(SpectraLayersReading, LooksForTheDisplayOnlyWhileTheButtonIsDownInTheEditor) {
    // The button is down, but the editor isn't the active program, so the press could be meant for
    // another one. No try is made and no note appears.
    input.buttons = host::Input::leftButton;
    for (int second = 0; second < 6; ++second)
        failureAfter(1);
    EXPECT_EQ(reader.note(), std::nullopt);
    workspace.activate(app);
    for (int second = 0; second < 6; ++second)
        failureAfter(1);
    EXPECT_THAT(must(reader.note()), ::testing::StartsWith("display not found after 6 tries"));

    const Box display{110, 120, 400, 300};
    window.add({{"AXIdentifier", "a.ChannelsDisplay.b"}}).setFrame(display);
    // No time has passed since the sixth try, and tries come a second apart, so the new display
    // isn't seen yet.
    EXPECT_EQ(must(reader.read()).display, std::nullopt);
    failureAfter(1);
    input.buttons = 0;
    // The display was found while the button was down and is kept after its release.
    EXPECT_EQ(must(reader.read()).display, display);
    EXPECT_EQ(reader.note(), "display at 110,120 400×300 · drags followed from the pointer");
}

} // namespace
} // namespace qm::testing
