#include "QMHost/linux/DesktopServices.h"
#include "QMPlatform/rx/RXConnectFacts.h"
#include "QMPlatform/rx/RXReader.h"
#include "tests/harness/EditorPeer.h"
#include "tests/harness/Stage.h"
#include "tests/support/MemoryDefaults.h"
#include "tests/support/Must.h"
#include "tests/support/RealHost.h"
#include "tests/support/Waiting.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qm::testing {
namespace {

/// A low sample rate keeps long tabs small. They begin a minute before ten hours, so that source times cross both a
/// minute that drops frame numbers and one that doesn't.
constexpr std::int64_t sampleRate = 8000;
// The stamp of 35,940 s is 09:59:00, so 60 s into a tab is ten hours. The shorter tab ends before
// that at 20 s; the longer one, at 150 s, runs past 10:01:00 too.
constexpr Clip shorter{.frames = 20 * sampleRate, .sampleRate = sampleRate, .stamp = 35'940 * sampleRate};
constexpr Clip longer{.frames = 150 * sampleRate, .sampleRate = sampleRate, .stamp = 35'940 * sampleRate};

RXTabTime timeOf(const Clip& clip) {
    return {clip.sampleRate, clip.frames, clip.stamp};
}

// An empty reading is never near, so a missing clock or selection edge fails instead of counting
// as zero.
bool near(std::optional<double> read, double truth, double tolerance) {
    return read && std::abs(*read - truth) <= tolerance;
}

/// The real reader on the stand-in's process, with a two-tab send open.
class RXPlayhead : public ::testing::Test {
protected:
    // Runs after the members are built, so the reader exists before the tabs do and must find them
    // by itself.
    RXPlayhead() { editor.send({shorter, longer}); }

    ::testing::AssertionResult reads(const std::function<bool(const EditorSnapshot&)>& test) {
        std::optional<EditorSnapshot> last;
        // A failed read empties last as well, so the message below tells of the final attempt and
        // not of an older reading that had worked.
        if (eventually([&] { return (last = reader.read()) && test(*last); }))
            return ::testing::AssertionSuccess();
        if (!last)
            return ::testing::AssertionFailure() << reader.failure().value_or("no reading");
        return ::testing::AssertionFailure()
               << last->tab << " at " << last->clock << ", selected " << last->selectionStart.value_or(-1) << " to "
               << last->selectionEnd.value_or(-1) << "; " << reader.note().value_or("");
    }
    ::testing::AssertionResult reads(std::int64_t tab, double seconds, double tolerance = 0.001) {
        return reads([&](const auto& read) { return read.tabNumber == tab && near(read.clock, seconds, tolerance); });
    }
    bool failsWith(std::string_view words) {
        // The reason is fetched right after the read that failed. A read that succeeds doesn't
        // count, even if an earlier one failed with these words.
        return eventually([&] { return !reader.read() && reader.failure().value_or("").starts_with(words); });
    }

    // The order matters: services, editor and reader are built from the members above them, and
    // are destroyed before them.
    Stage stage{{.display = StageOptions::Display::withThisProcess}};
    RealHost real;
    std::unique_ptr<host::DesktopServices> services =
        must(host::DesktopServices::open({stage.places(), real.clock, real.files, real.scheduler.main()}, {}));
    MemoryDefaults defaults;
    EditorPeer editor{stage};
    RXReader reader{{services->accessibility, services->workspace, services->input, real.clock, real.files,
                     stage.places(), defaults},
                    {.version = 11, .tabs = {{1, timeOf(shorter)}, {2, timeOf(longer)}}}};
};

TEST_F(RXPlayhead, TabPlayheadAndSelectionReadTrueInEveryUnit) {
    // The resolution is how coarsely a unit shows time: one frame for timecode, 1/23.976 or about
    // 0.042 s. Samples can be exact, since 12.345 s × 8000 is 98,760, a whole number.
    const struct {
        const char* unit;
        const char* frameRate;
        const char* note;
        double resolution;
    } cases[]{
        {"Samples", "25", "Samples", 1e-9},
        {"Time (h:m:s)", "25", "Time (h:m:s)", 0.001},
        {"Timecode", "23.976", "Timecode · 23.976 fps", 1 / 23.976},
        {"Timecode", "29.97 on", "Timecode · 29.970 fps", 1 / 29.97},
        {"Source Time (h:m:s)", "25", "Source Time (h:m:s)", 0.001},
        {"Source Timecode", "25", "Source Timecode · 25.000 fps", 1 / 25.0},
        {"Source Timecode", "29.97 on", "Source Timecode · 29.970 fps", 1 / 29.97},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.note);
        editor.setUnit(each.unit);
        editor.tell(std::string("frame-rate ") + each.frameRate);
        editor.showTab(1);
        editor.seek(12.345);
        EXPECT_TRUE(reads(1, 12.345, each.resolution));

        editor.showTab(2);
        // The selection starts at 10:00:01.25 in source time and ends at 10:01:20.5. Ten-hour
        // minutes drop no frame numbers but 10:01 does, so the end is wrong if dropped numbers are
        // miscounted. The source units must still give 61.25 and 140.5, as positions in the tab.
        editor.select(61.25, 140.5);
        const std::string note = fmt::format("time format {} (RX's setting) · read as the tab's position", each.note);
        EXPECT_TRUE(reads([&](const EditorSnapshot& read) {
            return read.tabNumber == 2 && near(read.clock, 61.25, each.resolution) &&
                   near(read.selectionStart, 61.25, each.resolution) &&
                   near(read.selectionEnd, 140.5, each.resolution) && reader.note() == note;
        }));
    }
}

TEST_F(RXPlayhead, APlayingClockNeverReadsOutsideTheTruth) {
    editor.showTab(2);
    editor.seek(59.5);
    editor.play();
    const TruePlayhead truth = editor.playhead();
    double previous = -1;
    int fresh = 0;
    EXPECT_TRUE(eventually([&] {
        // The clock was read at some moment between this time and the one taken after the read, so
        // its value must lie between the true positions at both, give or take 1 ms.
        const double before = real.clock.uptime();
        const auto read = reader.read();
        // A value that hasn't changed may be old by now and would fall below the lower bound, so
        // only new values are checked.
        if (read && std::exchange(previous, read->clock) != read->clock) {
            EXPECT_GE(read->clock, truth.at(before) - 0.001);
            EXPECT_LE(read->clock, truth.at(real.clock.uptime()) + 0.001);
            ++fresh;
        }
        // Starting from 59.5 s, this makes playback cross 60 s, where source time passes ten
        // hours.
        return fresh > 30 && previous > 60.2;
    }));
}

TEST_F(RXPlayhead, FollowsAPersonWhoClicksDragsScrubsAndPlays) {
    // Mouse positions are no finer than the screen's pixels, so the readings get 0.03 s of room
    // instead of 1 ms.
    constexpr double pixel = 0.03;
    User& user = stage.user();
    editor.place({40, 300, 900, 400});
    editor.activate();
    user.click(editor.waveformPoint(5));
    EXPECT_TRUE(reads(1, 5, pixel));

    user.moveTo(editor.waveformPoint(8));
    user.press();
    // The button is still down here: the selection must read true while it grows, not just after
    // the release.
    for (const double edge : {10.0, 14.0}) {
        user.moveTo(editor.waveformPoint(edge));
        EXPECT_TRUE(reads([&](const EditorSnapshot& read) {
            return near(read.selectionStart, 8, pixel) && near(read.selectionEnd, edge, pixel);
        }));
    }
    user.release();

    // Scrubbing must also remove the selection from 8 to 14 s that the last drag left.
    user.drag(editor.rulerPoint(12), editor.rulerPoint(2));
    EXPECT_TRUE(reads([&](const EditorSnapshot& read) { return near(read.clock, 2, pixel) && !read.selectionEnd; }));
    user.key("space");
    EXPECT_TRUE(reads([](const EditorSnapshot& read) { return read.clock > 2.2; }));
    user.key("space");
    // The playhead has to be at rest before its position is compared to within 1 ms.
    ASSERT_TRUE(eventually([&] { return !editor.playhead().playing; }));
    EXPECT_TRUE(reads(1, editor.playhead().seconds));
}

TEST_F(RXPlayhead, TellsOtherDocumentsFromTheSendsTabs) {
    EXPECT_TRUE(eventually([&] {
        return RXConnectFacts::openTabFile(services->accessibility, editor.pid()) ==
               editor.tell("connect-folder") + "/Pro Tools [rx-connect] 1 captured.wav";
    }));
    editor.open("Room tone.wav", shorter);
    // A document from outside the send has a name but no tab number, although its audio has the
    // same length and stamp as tab 1.
    EXPECT_TRUE(reads([](const EditorSnapshot& read) { return read.tab == "Room tone.wav" && !read.tabNumber; }));
    // The composite view belongs to no one tab by itself, so the reader is told which to count it
    // as. 100 s fits the second tab only, as the first lasts 20 s.
    reader.compositeTab = 2;
    editor.tell("composite");
    editor.seek(100);
    EXPECT_TRUE(reads(2, 100));
}

TEST_F(RXPlayhead, RecoversWhenTheClockOrRXItselfGoesAndReturns) {
    ASSERT_TRUE(reads(1, 0));
    editor.tell("clock off");
    EXPECT_TRUE(failsWith("the Clock isn't in RX's main window"));
    // The playhead moves while the Clock is hidden, so a remembered 0 can't pass for the new
    // reading.
    editor.seek(3);
    editor.tell("clock on");
    EXPECT_TRUE(reads(1, 3));

    editor.quit();
    EXPECT_TRUE(failsWith("RX isn't running"));
    editor.restart();
    editor.send({shorter});
    editor.seek(4);
    EXPECT_TRUE(reads(1, 4));

    // Unlike the restart above, no failed read comes in between, so the reader has to notice by
    // itself that the process has changed.
    editor.restart();
    editor.send({shorter});
    editor.seek(5);
    EXPECT_TRUE(reads(1, 5)) << "a crash and a new start between two reads";
    EXPECT_EQ(reader.processID(), editor.pid());
}

} // namespace
} // namespace qm::testing
