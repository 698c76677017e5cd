/*
 * A fake RX, with a clock made of one element per character and two selection fields, is read
 * through after(), which moves time and then takes one reading. Between readings the tests change
 * texts, title, preferences or input, and they check the snapshot, the failure or note in words,
 * and how many elements were read. A reader gets its defaults when it is made, so a test that
 * changes them later resets it first.
 */
#include "QMPlatform/rx/RXReader.h"

#include "QMHost/PropertyList.h"
#include "QMHost/manual/ManualScheduler.h"
#include "tests/support/FakeAccessibility.h"
#include "tests/support/FakeInput.h"
#include "tests/support/FakeWorkspace.h"
#include "tests/support/MemoryDefaults.h"
#include "tests/support/Must.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

namespace qm::testing {
namespace {

using standin::Element;

class Reader : public ::testing::Test {
protected:
    Reader() {
        // A second "Selection end time" without a value, nested in the editor view. The one to
        // find is the one below.
        window.add({{"AXDescription", "EditorView"}}).add({{"AXDescription", "Selection end time"}});
        // The value is worked out at each read, so a test changes what the window shows just by
        // setting the member.
        window.add({{"AXDescription", "Selection start time"}}).compute("AXValue", [this] { return selStart; });
        window.add({{"AXDescription", "Selection end time"}}).compute("AXValue", [this] { return selEnd; });
        rebuildClock("0:00:00.500");
    }

    /// New elements, as after a change of unit; no text takes the clock away.
    void rebuildClock(const std::string& text) {
        clockText = text;
        readout.removeChildren();
        Element& clock = readout.add({{"AXDescription", "Clock"}});
        // "0:00:00.500" makes 11 elements. Each looks up its character when it is read, and gives
        // empty text once clockText has become shorter.
        for (std::size_t index = 0; index < text.size(); ++index)
            clock.add({{"AXDescription", "HMS Text"}}).compute("AXValue", [this, index] {
                return index < clockText.size() ? clockText.substr(index, 1) : "";
            });
    }
    void setUnit(std::int64_t number) {
        const Path file = host::PropertyList::preferencesFile(places.home, rx.bundleID);
        scratch.write(file, must(host::PropertyList::edited("", "TimeFormat", number)));
        // Dated by the manual clock, as the real time would have nothing to do with the reader's.
        must(files.setModified(file, time.now()));
    }

    /// Made at first use, when the test has set the defaults. Its one tab lasts 20 s, from 10 s on.
    RXReader& reader() {
        // The tab's numbers are in samples: 960,000 / 48,000 = 20 s and 480,000 / 48,000 = 10 s.
        if (!made)
            made.emplace(RXReader::Services{accessibility, workspace, input, time, files, places, defaults},
                         RXReader::Options{.tabs = {{1, {48000, 960'000, 480'000}}}});
        return *made;
    }
    std::optional<EditorSnapshot> after(double seconds) {
        time.advance(seconds);
        return reader().read();
    }
    std::int64_t elementReadsAfter(double seconds) {
        // The counter runs on from look to look, so the difference is the cost of this one.
        const std::int64_t before = reader().elementReads();
        after(seconds);
        return reader().elementReads() - before;
    }

    ScratchFolder scratch;
    host::Places places = scratch.places();
    host::PosixFileSystem files;
    host::ManualScheduler time;
    MemoryDefaults defaults;
    FakeInput input;
    FakeWorkspace workspace;
    FakeAccessibility accessibility;
    // From here each member needs one before it: the window is added to the application with
    // rx.pid, and the readout to the window.
    host::RunningApplication rx = workspace.launch({.bundleID = "com.izotope.RX11", .name = "RX 11"});
    Element& window = accessibility.application(rx.pid).add({{"AXRole", "AXWindow"}, {"AXTitle", "Pro Tools 1"}});
    Element& readout = window.add();
    std::string clockText;
    std::string selStart = "0:00:01.000";
    std::string selEnd;
    std::optional<RXReader> made;
};

TEST_F(Reader, ChoosesTheRXThatTookTheSendElseTheOneInFront) {
    // Its name says RX 9 and its bundle path RX 10; the path decides. The .Connect process below
    // isn't taken for an editor, so a search for 12 falls back on RX 11.
    const auto pro =
        workspace.launch({.bundleID = "com.izotope.RXPro", .name = "RX 9", .bundlePath = Path("/RX 10.app")});
    workspace.launch({.bundleID = "com.izotope.RX12.Connect", .name = "RX 12"});
    EXPECT_EQ(RXReader::running(workspace, 10), pro);
    EXPECT_EQ(RXReader::running(workspace, 12), rx);
    // Being in front decides when no version is asked for, but doesn't outweigh a matching
    // version.
    workspace.activate(pro);
    EXPECT_EQ(RXReader::running(workspace, std::nullopt), pro);
    EXPECT_EQ(RXReader::running(workspace, 11), rx);
}

TEST_F(Reader, ReadsNoMoreThanWhatMayHaveChanged) {
    // "0:00:00.500" has 11 characters, 8 of them digits. A whole readout adds the two selection
    // fields, which makes 13 reads.
    constexpr int digits = 8;
    constexpr int wholeReadout = 11 + 2;
    EXPECT_EQ(after(0), (EditorSnapshot{.tab = "Pro Tools 1", .tabNumber = 1, .clock = 0.5, .selectionStart = 1}));
    // After 0.5 s only the digits are read again. They stood still, so the look 0.6 s later reads
    // nothing; the clock is due again 0.6 + 0.4 = 1 s after its last read.
    EXPECT_EQ(elementReadsAfter(0.5), digits);
    EXPECT_EQ(elementReadsAfter(0.6), 0);

    clockText = "0:00:02.000";
    selEnd = "0:00:03.000";
    EXPECT_EQ(after(0.4).value().clock, 2);
    // Nothing has hinted at a changed selection, so the new end isn't seen yet.
    EXPECT_FALSE(after(0.1).value().selectionEnd);

    // RX coming to the front has everything read again; a held mouse button, the digits and the
    // selection.
    workspace.activate(rx);
    EXPECT_EQ(elementReadsAfter(0.1), wholeReadout);
    input.buttons = host::Input::leftButton;
    selEnd = "0:00:04.000";
    EXPECT_EQ(elementReadsAfter(0.1), digits + 2);
    EXPECT_EQ(after(0).value().selectionEnd, 4);
    // One for each of the 8 calls of read() so far, including the one that read no element.
    EXPECT_EQ(reader().looks(), 8);

    // The new reader, with thrift off, reads all 13 elements even when no time has passed.
    made.reset();
    defaults.set("RXReadThrift", "Off");
    after(0);
    EXPECT_EQ(elementReadsAfter(0), wholeReadout);
}

TEST_F(Reader, SearchesForAMissingClockEverMoreRarely) {
    const auto searchesIn = [&](double seconds) {
        int searches = 0;
        // Eight looks a second. 0.125 is exact in binary, so the steps add up without drift.
        for (int tick = 0; tick < seconds * 8; ++tick)
            searches += elementReadsAfter(0.125) > 0 ? 1 : 0;
        return searches;
    };
    rebuildClock("");
    EXPECT_FALSE(after(0));
    EXPECT_EQ(reader().failure(), "the Clock isn't in RX's main window (6 elements walked; its title: read)");
    // At first each look searches. Up to about 10 s it's every other one, 36 of 72, and after that
    // about once a minute. With RX in front and fresh input it's 4 times in 20 s.
    EXPECT_EQ(searchesIn(0.875), 7);
    EXPECT_EQ(searchesIn(9), 36);
    EXPECT_EQ(searchesIn(120), 2);
    workspace.activate(rx);
    input.idleSeconds = 0;
    EXPECT_EQ(searchesIn(20), 4);

    rebuildClock("0:00:07.000");
    // The title changes along with the clock, and the very next look finds it though no time has
    // passed. The added * doesn't hide the tab's number.
    window.set("AXTitle", "Pro Tools 1*");
    EXPECT_EQ(after(0).value().clock, 7);
    EXPECT_FALSE(reader().failure());
}

TEST_F(Reader, FollowsTheUnitInRXsPreferences) {
    clockText = "0:00:15.000";
    EXPECT_EQ(after(0).value().clock, 15);
    EXPECT_EQ(reader().note(), "time format Time (h:m:s) (from the clock's text; RX's setting: not readable) · read as "
                               "the tab's position");
    // The clock now shows the time in the source, where the tab starts at 10 s. So 15 means 15 −
    // 10 = 5, and 9.9 below gives 0 rather than −0.1.
    setUnit(3);
    EXPECT_EQ(after(0.5).value().clock, 15) << "the file is looked at once a second";
    EXPECT_EQ(after(1).value().clock, 5);
    EXPECT_EQ(reader().note(), "time format Source Time (h:m:s) (RX's setting) · read as the tab's position");
    clockText = "0:00:09.900";
    EXPECT_EQ(after(1).value().clock, 0);
}

TEST_F(Reader, LooksAgainOnceASecondWhenItsOwnTabCannotBeConverted) {
    setUnit(2);
    rebuildClock("0:00:02:12");
    EXPECT_FALSE(after(0));
    EXPECT_EQ(reader().failure(), "RX's clock reads \"0:00:02:12\" (RX's setting: Timecode): \"0:00:02:12\" is a "
                                  "timecode, and RX's frame rate isn't readable");
    // At 24 frames a second, 2 s and 12 frames are 2 + 12/24 = 2.5 s. The rate is noticed only
    // when a full second has passed since the failed look.
    readout.add({{"AXDescription", "Time Unit"}, {"AXValue", "24 fps"}});
    EXPECT_FALSE(after(0.5));
    EXPECT_EQ(after(0.5).value().clock, 2.5);
    EXPECT_EQ(reader().note(), "time format Timecode · 24.000 fps (RX's setting) · read as the tab's position");

    // Tab 2 isn't among the tabs in the reader's options, so an unreadable clock is no failure
    // there.
    rebuildClock("bar 3");
    window.set("AXTitle", "Pro Tools 2");
    EXPECT_EQ(after(0), (EditorSnapshot{.tab = "Pro Tools 2", .tabNumber = 2})) << "not a tab of the send";
    EXPECT_FALSE(reader().failure());
}

TEST_F(Reader, FollowsTheCompositeViewOnlyWithinItsTab) {
    window.set("AXTitle", "Composite View");
    for (const bool anyFormat : {false, true}) {
        SCOPED_TRACE(anyFormat);
        made.reset();
        // "OFF" works in capitals too, while "no" leaves the other time formats on. The view must
        // be followed alike in both rounds.
        defaults.set("RXTimeFormats", anyFormat ? "no" : "OFF");
        clockText = "0:00:20.200";
        EXPECT_FALSE(after(1).value().tabNumber);
        // The title "Composite View" names no tab, so the number has to be given to the reader.
        reader().compositeTab = 1;
        EXPECT_EQ(after(1).value().tabNumber, 1);
        // 20.2 s was just past the tab's 20 s and still accepted; 30.3 s is too far out, so tab
        // and clock are both left empty.
        clockText = "0:00:30.300";
        EXPECT_EQ(after(1), EditorSnapshot{.tab = "Composite View"});
    }
    EXPECT_EQ(reader().note(), "Composite View's clock reads \"0:00:30.300\": read as Time (h:m:s) it is 30.300 s, "
                               "outside the tab (0–20.000 s); the picture steps aside");
}

TEST_F(Reader, AHangingRXCostsOnlyAFewTimeOuts) {
    after(0);
    accessibility.error = host::axError::cannotComplete;
    accessibility.messages = 0;
    EXPECT_FALSE(after(1));
    // Asking on from element to element would cost a time-out each, so the look must give up after
    // a few messages. Once RX answers again, the next look succeeds without a wait.
    EXPECT_LE(accessibility.messages, 3);
    accessibility.error.reset();
    EXPECT_TRUE(after(0));
}

TEST_F(Reader, SaysWhyThereIsNoReading) {
    defaults.set("RXTimeFormats", "off");
    // An unexpected reading turns into a text of its own, which then fails the comparison, and
    // failure() is asked only when there is no reading.
    const auto failure = [&] { return after(1) ? "a reading" : reader().failure().value(); };
    rebuildClock("0:00:02:12");
    EXPECT_EQ(failure(), "the Clock reads \"0:00:02:12\", not h:m:s.ms");
    EXPECT_EQ(reader().note(), "RX's clock reads \"0:00:02:12\": Quillmar reads RX's clock in h:m:s.ms. In RX, set the "
                               "Time Unit beside the clock to h:m:s.ms");
    // The elements stay and read as empty, unlike after rebuildClock(""), which removes them.
    clockText.clear();
    EXPECT_EQ(failure(), "the Clock and window title read empty after a fresh lookup");
    // From here each trouble is added to those before it, and the answer must name the newest,
    // which lies nearer the root: window, permission, then the application itself.
    accessibility.application(rx.pid).set("AXMainWindow", "no element");
    EXPECT_EQ(failure(), "main window: none · windows: 1 · AXIsProcessTrusted true");
    accessibility.trusted = false;
    EXPECT_EQ(failure(), "main window: kAXErrorAPIDisabled (-25211) · windows: kAXErrorAPIDisabled (-25211) · "
                         "AXIsProcessTrusted false");
    workspace.quit(rx);
    EXPECT_EQ(failure(), "RX isn't running");
}

} // namespace
} // namespace qm::testing
