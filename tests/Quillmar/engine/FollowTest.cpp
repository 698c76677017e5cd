/*
 * Checks what the engine does while it follows an editor after a send: where the picture stands,
 * when it hides, how often the editor is read, and what goes into the log and the trace. Tests
 * change the fake editor, the input or the workspace, then advance simulated time so that the
 * engine's ticks pick the change up. The trace is written when a follow ends, so tests end it with
 * sendBack() or clearSend() before they read the file. In these sends, tab 1 shows movie time
 * clock + 3 s and tab 2 clock + 13 s.
 */
#include "QMPlatform/rx/RXReader.h"
#include "tests/Quillmar/engine/EngineTest.h"

#include <fmt/core.h>
#include <unistd.h>

namespace qm::testing {
namespace {

class Follow : public EngineTest {
protected:
    // Takes a second of simulated time itself, so the state must be set up before the call.
    int readsInASecond() {
        const int before = editor.reads;
        advance(1);
        return editor.reads - before;
    }

    Path readsFolder() const { return places.home / "Library/Logs/Quillmar/Reads"; }
    // Takes the last name in sorted order, which is the newest while names start with their date.
    // It needs a trace on disk.
    std::string newestTrace() const { return scratch.read(readsFolder() / files.names(readsFolder())->back()); }

    // Holds pointer and buttons like this for the given time. With buttons at 0 it is a release or
    // a plain move.
    void press(TopLeftPoint at, unsigned buttons, double seconds) {
        input.position = at;
        input.buttons = buttons;
        advance(seconds);
    }
};

TEST_F(Follow, KeepsThePictureOnThePlayheadAndTellsClipFromHandles) {
    // The rows lie on both sides of a clip's edge, one frame of 0.04 s apart. The first frame of
    // the clip belongs to it; the end, 5 s on tab 2, already counts as handle.
    const struct {
        std::int64_t tab;
        double clock;
        double movieTime;
        BorderTint tint;
        HandleCue::State cue;
        const char* timecode;
    } cases[] = {
        {1, 1.96, 4.96, BorderTint::handle, HandleCue::State::handle, "01:00:09:24"},
        {1, 2, 5, BorderTint::clip, HandleCue::State::clip, "01:00:10:00"},
        {2, 4.96, 17.96, BorderTint::clip, HandleCue::State::clip, "01:00:22:24"},
        {2, 5, 18, BorderTint::handle, HandleCue::State::handle, "01:00:23:00"},
    };
    startFollowing();
    set(&AppSettings::menuBarCue, true);
    for (const auto& [tab, clock, movieTime, tint, cue, timecode] : cases) {
        SCOPED_TRACE(timecode);
        park(tab, clock);
        EXPECT_THAT(window.shownTime(), Shows(movieTime));
        EXPECT_EQ(window.borderColor, PictureWindow::color(tint));
        EXPECT_EQ(engine().cue().shown(), cue);
        EXPECT_EQ(window.label, fmt::format("Quillmar · Following RX · tab {} · {}", tab, timecode));
    }

    park(1, 1);
    play();
    advance(5);
    // Five seconds on from clock 1 is clock 6, so movie time 9; while playing the picture may be a
    // frame off.
    EXPECT_THAT(window.shownTime(), Shows(9, 0.04));

    sendBack();
    EXPECT_EQ(engine().cue().shown(), HandleCue::State::plain);
    EXPECT_EQ(window.borderColor, PictureWindow::plainBorder);
}

TEST_F(Follow, ReadsTheEditorOnlyAsOftenAsItMoves) {
    startFollowing();
    // The pace changes with the state, so a second passes before each count to let it settle.
    advance(1);
    EXPECT_NEAR(readsInASecond(), 15, 1);
    switchToAnotherApp();
    advance(1);
    EXPECT_NEAR(readsInASecond(), 4, 1);
    // RX is still in the background here, but playing outweighs that and brings the fastest
    // reading.
    play();
    advance(1);
    EXPECT_NEAR(readsInASecond(), 30, 1);
    engine().clearSend();
    EXPECT_EQ(readsInASecond(), 0);
    EXPECT_EQ(engine().lastNote(), "Picture cleared: the next send starts fresh");
}

TEST_F(Follow, HidesOnAForeignTabAndReturnsOnlyWithTheRightFrame) {
    startFollowing();
    // The picture outlasts the foreign tab for 0.2 s, and is gone by 0.5 s.
    editor.snapshot = EditorSnapshot{.tab = "Music.wav", .clock = 1};
    advance(0.2);
    EXPECT_TRUE(window.isVisible());
    advance(0.3);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(engine().statusText(), "Following RX · tab not mapped");
    park(7, 1);

    // With a slow seek the picture must stay hidden until the frame for tab 2 has arrived, or it
    // would come back showing an old one.
    window.seekSeconds = 0.7;
    park(2, 1);
    EXPECT_FALSE(window.isVisible());
    advance(0.5);
    EXPECT_THAT(window.shownTime(), Shows(14));
    EXPECT_TRUE(loggedInOrder({"RX tab · \"Music.wav\" → not a send tab", "PICTURE · hidden · \"Music.wav\"",
                               "→ tab 7, not in this send", "PICTURE · back on a tab of this send"}));
}

TEST_F(Follow, CountsShortGapsInTheReadingsAndLogsLongOnes) {
    startFollowing();
    editor.snapshot.reset();
    // Under a second, so this gap is not logged by itself; it turns up only in the count at the
    // end.
    advance(0.8);
    park(1, 3);
    EXPECT_THAT(logLines(), IsEmpty());

    editor.snapshot.reset();
    // Forty tries of 0.1 s make the 4.0 s gap. Each has a new failure text, which would fill the
    // log if the repeats did not stop at ten.
    for (int attempt = 0; attempt < 40; ++attempt) {
        editor.failure = fmt::format("no answer {}", attempt);
        advance(0.1);
    }
    EXPECT_THAT(window.shownTime(), Shows(6));
    park(1, 4);
    sendBack();
    EXPECT_EQ(logged("RX still not readable · "), 10);
    // The texts are looked for inside the lines, so "no answer 1" also fits "no answer 10".
    EXPECT_TRUE(loggedInOrder({"RX not readable for over 1 s (Accessibility allowed: true) · no answer 1",
                               "RX readable again after 4.0 s · Pro Tools 1 at 4.0 s",
                               "reading gaps under 1 s 1 (longest 0.8"}));
}

TEST_F(Follow, FollowsADraggedSelectionEdge) {
    startFollowing();
    editor.snapshot->selectionStart = 2.5;
    editor.snapshot->selectionEnd = 3;
    press({400, 300}, host::Input::leftButton, 0.2);
    // Only the end moves while the button is down, so the picture goes to it: 4 + 3 = 7. After the
    // release it returns to 5.5, clock 2.5.
    editor.snapshot->selectionEnd = 4;
    press({500, 300}, host::Input::leftButton, 0.2);
    EXPECT_THAT(window.shownTime(), Shows(7));
    press({500, 300}, 0, 0.5);
    EXPECT_THAT(window.shownTime(), Shows(5.5));

    sendBack();
    EXPECT_EQ(logged("selection drags followed 1 · clock misreads skipped 0"), 1);
    EXPECT_THAT(newestTrace(), HasSubstr("button down (1) · pointer 400,300 · no RX window"));
    EXPECT_THAT(newestTrace(), HasSubstr("sel end 4.000"));
}

TEST_F(Follow, AsksForThePointerOnlyWhileAButtonIsDownOrWhenTheButtonsChange) {
    startFollowing();
    play();
    const int before = input.pointerAsks;
    advance(1);
    EXPECT_EQ(input.pointerAsks, before) << "no button is down";

    press({400, 300}, host::Input::leftButton, 0.2);
    EXPECT_GT(input.pointerAsks, before);
    press({420, 310}, 0, 0.2);
    const int released = input.pointerAsks;
    // The pointer moves on with no button down, so it must not be asked for; the trace keeps
    // 420,310 from the release.
    press({600, 500}, 0, 0.5);
    EXPECT_EQ(input.pointerAsks, released);

    sendBack();
    EXPECT_THAT(newestTrace(), HasSubstr("button down (1) · pointer 400,300"));
    EXPECT_THAT(newestTrace(), HasSubstr("button up · pointer 420,310"));
}

TEST_F(Follow, FollowsThePointerInSpectraLayersUntilItsViewMoves) {
    editor.application = workspace.launch({.bundleID = "com.Steinberg.SpectraLayers11"});
    workspace.activate(editor.application);
    // A hundred points a second, left of the ruler.
    editor.snapshot->display = Box{0, 0, 800 + SpectrogramDrag::ruler, 500};
    switchOn();
    send(EditorKind::spectraLayers);
    press({100, 100}, host::Input::leftButton, 0.3);
    press({600, 100}, host::Input::leftButton, 0.3);
    // At a hundred points a second, x = 600 is 6 s, so the picture comes from the pointer and not
    // from the editor's clock.
    EXPECT_THAT(window.shownTime(), Shows(9));
    EXPECT_LE(readsInASecond(), 11) << "the ticks between use the last reading";
    press({600, 900}, 0, 0.5);

    // The pointer is at y = 900, below a display 500 high, so this scroll can't have moved the
    // view.
    input.scroll();
    EXPECT_EQ(logged("the view moved"), 0) << "outside the display";
    input.position = {600, 100};
    input.scroll({.deltaY = 3, .option = true});
    EXPECT_EQ(logged("SpectraLayers · the view moved on \"Pro Tools 1\""), 1);
    // The same drag again, but after the scroll a point no longer stands for a known time. The
    // picture stays with the clock, 2.5 + 3.
    press({100, 100}, host::Input::leftButton, 0.3);
    press({600, 100}, host::Input::leftButton, 0.3);
    EXPECT_THAT(window.shownTime(), Shows(5.5));

    sendBack(EditorKind::spectraLayers);
    // The scroll observer must go when the follow ends.
    EXPECT_FALSE(input.scrollIsObserved());
    EXPECT_THAT(newestTrace(), HasSubstr("wheel Δx 0.0 Δy 3.0 ⌥ · pointer 600,100 · tab Pro Tools 1"));
    EXPECT_EQ(logged("view changes 1 · reading gaps"), 1);
}

TEST_F(Follow, WritesItsTraceAndKeepsTheNewestEight) {
    // Not a trace, though it lies in the same folder and sorts before them: it must neither be
    // deleted nor counted among the eight.
    scratch.write(readsFolder() / "0 notes.txt", "");
    for (int day = 1; day <= 8; ++day)
        scratch.write(readsFolder() / fmt::format("2025-01-0{} 09.00.00 RX.tsv", day), "");
    startFollowing();
    sendBack();

    const std::vector<std::string> names = *files.names(readsFolder());
    // The notes and eight traces: the one of 1 January had to make room for the new one.
    ASSERT_EQ(names.size(), 9U);
    EXPECT_EQ(names[0], "0 notes.txt");
    EXPECT_EQ(names[1], "2025-01-02 09.00.00 RX.tsv");
    EXPECT_EQ(names[8], "2025-03-01 12.00.00 RX.tsv");
    EXPECT_THAT(newestTrace(), HasSubstr("RX 11 · started 2025-03-01 12:00:00 +0000"));
    EXPECT_THAT(newestTrace(), HasSubstr("3605.000 s · length 60.000 s · session 25 at 48000 Hz"));
    EXPECT_THAT(newestTrace(), HasSubstr("1: 3608.000 [2.000–6.000] · 2: 3618.000 [2.000–5.000]"));
    EXPECT_EQ(logged("READS · "), 1);
    EXPECT_EQ(logged("SUMMARY · "), 1);
}

TEST_F(Follow, GivesTwoFollowsThatEndInTheSameSecondATraceEach) {
    // Seven old traces and two new ones make nine, so exactly one must go. Two of them share a
    // second, which puts the choice of the oldest to the test.
    for (const char* old : {"2025-01-01 09.00.00 RX.tsv", "2025-01-01 09.00.00 RX 2.tsv", "2025-01-02 09.00.00 RX.tsv",
                            "2025-01-03 09.00.00 RX.tsv", "2025-01-04 09.00.00 RX.tsv", "2025-01-05 09.00.00 RX.tsv",
                            "2025-01-06 09.00.00 RX.tsv"})
        scratch.write(readsFolder() / old, "");
    startFollowing();
    report(SendStarted{});
    // Changed between the two reports, so that tab 2 can show up only in the second follow's
    // trace.
    editor.snapshot = EditorSnapshot{.tab = "Pro Tools 2", .tabNumber = 2, .clock = 1};
    report(twoClips());
    advance(0.2);
    engine().clearSend();
    scheduler.runUntilIdle();

    EXPECT_TRUE(
        loggedInOrder({"lines · Reads/2025-03-01 12.00.00 RX.tsv", "lines · Reads/2025-03-01 12.00.00 RX 2.tsv"}));
    const std::vector<std::string> names = *files.names(readsFolder());
    ASSERT_EQ(names.size(), 8U);
    // Sorting by name puts "RX 2.tsv" before "RX.tsv", because a space comes before a dot. Going
    // by name alone would delete the wrong one.
    EXPECT_EQ(names[0], "2025-01-01 09.00.00 RX 2.tsv") << "the older of that second is let go";
    EXPECT_THAT(scratch.read(readsFolder() / "2025-03-01 12.00.00 RX.tsv"), Not(HasSubstr("Pro Tools 2")));
    EXPECT_THAT(scratch.read(readsFolder() / "2025-03-01 12.00.00 RX 2.tsv"), HasSubstr("Pro Tools 2"));
}

TEST_F(Follow, EndsWhenTheEditorQuitsButNotWhenProToolsDoes) {
    startFollowing();
    workspace.quit(proToolsApp);
    advance(0.5);
    EXPECT_THAT(window.shownTime(), Shows(5.5));
    // Pro Tools' reader is shut down, but the picture stays, since following needs only the
    // editor.
    EXPECT_EQ(proTools.shutdowns, 1);
    EXPECT_TRUE(loggedInOrder({"PRO TOOLS quit · reader closed", "PRO TOOLS · no session open (Pro Tools quit)"}));

    // A tick finds the process gone before the system tells of it.
    const host::RunningApplication rx = std::exchange(editor.application, {});
    advance(0.2);
    workspace.quit(rx);
    EXPECT_EQ(engine().statusText(), "Watching");
    EXPECT_EQ(engine().lastNote(), "RX quit: picture closed");
    // The missing process and the system's notice both report the same quit, which must be handled
    // and logged once.
    EXPECT_EQ(logged("RX 11 quit · picture closed"), 1);
}

TEST_F(Follow, TellsWhatReadingRXCostsItAtTheHealthCheckAndAtTheEnd) {
    // The real reader, on an RX that is this very process, so that its memory can be measured.
    workspace.quit(editor.application);
    editor.application = workspace.launch({.pid = getpid(), .bundleID = "com.izotope.RX11", .name = "iZotope RX 11"});
    workspace.activate(editor.application);
    standin::Element& rx =
        accessibility.application(getpid()).add({{"AXRole", "AXWindow"}, {"AXTitle", "Pro Tools 1"}});
    rx.add({{"AXDescription", "Selection start time"}, {"AXValue", "0:00:01.000"}});
    // Empty, as there is no selection, so the picture has to go by the clock below.
    rx.add({{"AXDescription", "Selection end time"}, {"AXValue", ""}});
    standin::Element& clock = rx.add().add({{"AXDescription", "Clock"}});
    // The clock is one element per character, which the reader has to put together: 2.5 s, hence
    // the 5.5 s expected of the picture.
    for (const char digit : std::string_view("0:00:02.500"))
        clock.add({{"AXDescription", "HMS Text"}, {"AXValue", std::string(1, digit)}});
    // Must be in place before startFollowing().
    peers.makeRXReader = [this](const PeerFactory::Send&) {
        return std::make_unique<RXReader>(
            RXReader::Services{accessibility, workspace, input, scheduler, files, places, defaults},
            RXReader::Options{.version = 11, .tabs = {{1, {48000, 8 * 48000}}}});
    };
    const auto memoryLine = [this] {
        const std::vector<std::string> lines = logLines();
        // Finds the first such line and gives an empty text without one, which no pattern below
        // matches. Hence forgetLog() before the second check.
        const auto* line = firstWhere(lines, [](const std::string& each) { return each.starts_with("RX MEMORY"); });
        return line ? *line : "";
    };
    // MatchesRegex must match the whole line, so the plain pattern also proves that the final line
    // lacks the "so far" ending. The change may have either sign, but the number of looks can't be
    // zero.
    const std::string costs = "RX MEMORY · [0-9]+ MB → [0-9]+ MB \\((\\+|−)[0-9]+ MB\\) over 30\\.0 min · [1-9][0-9]* "
                              "looks · [0-9]+ reads of RX's own interface \\([0-9]+\\.[0-9] a look\\) · thrift on";

    startFollowing();
    EXPECT_THAT(window.shownTime(), Shows(5.5));
    // Half an hour of simulated time, the 30.0 min in the pattern and the 0.5 h in the health
    // line.
    advance(1800);
    EXPECT_THAT(memoryLine(), ::testing::MatchesRegex(costs + " · so far, the send is still open"));
    EXPECT_TRUE(loggedInOrder({"RX MEMORY · ", "HEALTH · On 0.5 h"}));

    forgetLog();
    sendBack();
    EXPECT_THAT(memoryLine(), ::testing::MatchesRegex(costs));
    EXPECT_TRUE(loggedInOrder({"READS · ", "RX MEMORY · ", "SUMMARY · "}));
}

} // namespace
} // namespace qm::testing
