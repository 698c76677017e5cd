/*
 * Drives the Acoustica watcher and reader over a scratch folder, fake system services and a clock
 * that moves only when a test advances it. The watcher tests change temporary files and the
 * numbers of the open link file, then compare the events reported. The reader tests build a window
 * from labelled fields, move the clock and read which tab is in front and where its cursor is.
 * Both fixtures share the same places, workspace and list of open files, so a launched process and
 * its files must be set up before the step that looks at them.
 */
#include "QMCore/support/Collections.h"
#include "QMHost/manual/ManualScheduler.h"
#include "QMPlatform/editors/AcousticaProcess.h"
#include "QMPlatform/editors/AcousticaReader.h"
#include "QMPlatform/editors/AcousticaTrailWatcher.h"
#include "tests/support/FakeAccessibility.h"
#include "tests/support/FakeSystemInfo.h"
#include "tests/support/FakeWorkspace.h"
#include "tests/support/FaultyFiles.h"
#include "tests/support/LeewayRecorder.h"
#include "tests/support/Must.h"
#include "tests/support/ScratchFolder.h"

#include <fmt/core.h>
#include <gmock/gmock.h>

#include <set>

namespace qm::testing {
namespace {

using Events = std::vector<ConnectEvent>;
using standin::Element;

class Acoustica : public ::testing::Test {
protected:
    // The value goes into the XML unescaped, so a caller passes it already escaped, as in "A &amp;
    // B". Writing again replaces the earlier choice.
    void chooseFolder(const std::string& value) {
        scratch.write(places.home / "Library/Application Support/Acon Digital/Acoustica8.xml",
                      "<A><TEMPORARYFOLDERPATH Value=\"" + value + "\"/></A>");
    }
    host::RunningApplication launch() { return workspace.launch({.bundleID = "com.AconDigital.Acoustica8"}); }

    ScratchFolder scratch;
    host::Places places = scratch.places();
    const Path usualFolder = places.home / "Library/Caches/Acon Digital/Acoustica8";
    const Path linkFile{"/x/acon-digital-acoustica-transfer_in"};
    host::ManualScheduler scheduler;
    FaultyFiles files;
    FakeWorkspace workspace;
    FakeSystemInfo system;
};

TEST_F(Acoustica, ProbesItsSettingsAndItsOpenFiles) {
    // A path that starts with a tilde falls back to the usual folder. Entities are decoded exactly
    // once: "&amp;lt;" becomes the text "&lt;" and not "<".
    const std::pair<const char*, Path> folders[] = {{"~/Temp", usualFolder},
                                                    {"", usualFolder},
                                                    {"/Volumes/A &amp; B/Tmp", places.onHost("/Volumes/A & B/Tmp")},
                                                    {"/&amp;lt;&quot;", Path("/&lt;\"")}};
    for (const auto& [value, folder] : folders) {
        chooseFolder(value);
        EXPECT_EQ(AcousticaProcess::temporaryFolder(files, places), folder) << value;
    }

    // Another open file doesn't count, whatever its number. With no link file open the result is
    // nullopt, which differs from 0: a link file that shows only -1 gives 0. With several handles
    // the largest number wins, here 4096 out of -1, 4096 and 100.
    system.filesOpen[1] = {{Path("/x/audio1.tmp"), 9000}};
    EXPECT_EQ(AcousticaProcess::linkBytes(system, 1), std::nullopt);
    system.filesOpen[1].push_back({linkFile, -1});
    EXPECT_EQ(AcousticaProcess::linkBytes(system, 1), 0);
    append(system.filesOpen[1], {{linkFile, 4096}, {linkFile, 100}});
    EXPECT_EQ(AcousticaProcess::linkBytes(system, 1), 4096);
}

TEST_F(Acoustica, WatcherLetsItsShortWaitsRunALittleLaterThanTheOtherEditorsDo) {
    // The recorder stands in for the first scheduler only; time itself still comes from the manual
    // one.
    LeewayRecorder recorder(scheduler);
    AcousticaTrailWatcher watcher({recorder, scheduler, files, workspace, system, places});
    watcher.start([](const ConnectEvent&) {});
    scheduler.advance(1);
    launch();
    scheduler.advance(3);
    // A set drops repeats and order, so the test fixes which pairs of wait and leeway occur, not
    // how often.
    std::set<std::pair<double, double>> timers(recorder.timers.begin(), recorder.timers.end());
    EXPECT_EQ(timers, (std::set<std::pair<double, double>>{{0.5, 0.03}, {2, 0.25}}));
}

TEST_F(Acoustica, WatcherMovesToTheFolderOfANewProcessAndReportsRefusals) {
    Events events;
    std::vector<std::pair<bool, Path>> refusals;
    // With the usual folder unreadable, each look fails but still counts as a listing.
    files.unreadable[usualFolder] = posix::notPermitted;
    AcousticaTrailWatcher watcher({scheduler, scheduler, files, workspace, system, places});
    watcher.onRefused = [&](bool refused, const Path& folder) { refusals.emplace_back(refused, folder); };
    watcher.start([&](const ConnectEvent& event) { events.push_back(event); });
    scheduler.advance(10);
    // One look at the start and one every 2 s after it, at 2, 4, 6, 8 and 10, make six.
    EXPECT_EQ(files.listings, 6);

    // This file is in the folder before the watcher moves there, so it belongs to the starting
    // state and must not be reported as a tab.
    scratch.write("chosen/audio1.tmp", "old!");
    chooseFolder((scratch / "chosen").string());
    const host::ProcessID pid = launch().pid;
    system.filesOpen[pid] = {{linkFile, 0}};
    scheduler.advance(5);
    // Six failed looks give one report, not six. Moving away withdraws it, and the withdrawal
    // names the folder that was refused, not the new one.
    EXPECT_EQ(refusals, (decltype(refusals){{true, usualFolder}, {false, usualFolder}}));

    // The link file still stands at 0, so a new file alone is taken for the editor's own work and
    // gives no event.
    scratch.write("chosen/audio2.tmp", "edit");
    scheduler.advance(5);
    EXPECT_EQ(events, Events{});

    // Now the link has carried bytes, which turns the next new file into a send.
    system.filesOpen[pid] = {{linkFile, 100}};
    scratch.write("chosen/audio3.tmp", "sent");
    watcher.expectTabs(ExpectedTabs{.perClip = 1});
    scheduler.advance(0.5);
    // The numbering starts with the send: audio3.tmp is tab 1, because the two files before it
    // aren't part of it. Its four bytes count as one frame.
    const TabAudio tab{.tab = 1, .frames = 1, .sampleRate = 48000, .file = "audio3.tmp", .bytes = 4};
    EXPECT_EQ(events, (Events{SendStarted{}, ConnectSend{{tab}}}));
}

// Adds an Acoustica window whose fields take their text from a Document at the moment they are
// read. A test can therefore change a document in place and look again without rebuilding the
// window.
class AcousticaReading : public Acoustica {
protected:
    /// Times are in samples at 1000 a second.
    struct Document {
        // Comes first so that Document{"10000"} sets just the end of the view. A view from 0 to
        // 10000 spans 10 s, which is the length of tab 1.
        std::string viewTo;
        std::string viewFrom = "0";
        std::string cursor = "0";
        std::string selectionStart = {};
        std::string selectionEnd = {};
    };

    /// Gives the document fields of its own, and puts it in front.
    Element& open(const Document& document) {
        // The document is compared by address, and its strings are read through pointers, so it
        // must outlive the reads made of this bar. Opening another document hides this one without
        // removing it.
        Element& bar = window.add().showWhile([this, &document] { return front == &document; });
        const auto addFields = [&](const char* label, std::initializer_list<const std::string*> texts) {
            bar.add({{"AXRole", "AXStaticText"}, {"AXValue", label}});
            for (const std::string* text : texts)
                bar.add({{"AXRole", "AXTextArea"}}).setFrame({100, 50, 80, 20}).compute("AXValue", [text] {
                    return *text;
                });
        };
        // The label carries a trailing space and line break, so the reader has to match it without
        // them.
        addFields("Cursor Position: \n", {&document.cursor});
        // A decoy: it sits one point lower than the format button after it, 56 against 55, and
        // comes first. The reader must still take the format from the other one.
        bar.add({{"AXRole", "AXButton"}, {"AXTitle", "Another row"}}).setFrame({200, 56, 20, 20});
        bar.add({{"AXRole", "AXButton"}}).setFrame({200, 55, 20, 20}).compute("AXTitle", [this] { return format; });
        addFields("Selection:", {&document.selectionStart, &document.selectionEnd});
        addFields("View:", {&document.viewFrom, &document.viewTo, &document.viewTo});
        front = &document;
        return bar;
    }
    // Tab 1 lasts 10 s and tab 2 lasts 20 s, at 1000 samples a second. Each reader made here
    // shares the same Earlier object, so a second one acts as the next send and knows what the
    // first one learned.
    AcousticaReader makeReader() {
        return {{accessibility, workspace, system, scheduler},
                {{1, {10, "audio1.tmp"}}, {2, {20, "audio2.tmp"}}},
                1000,
                earlier};
    }
    /// The tab, or the failure.
    std::string look() {
        // Time has to pass between looks, since the reader judges playback by how far the cursor
        // moved.
        scheduler.advance(0.5);
        const auto snapshot = reader.read();
        return snapshot ? snapshot->tab : reader.failure().value_or("");
    }
    // Moves the cursor 500 samples in each half second, which is exactly playing speed at 1000 a
    // second, while the number of each named file rises from 1 to 2. The last look finds the
    // cursor at rest and returns what was learned.
    std::string play(Document& document, const std::vector<std::string>& filesRead) {
        for (int step = 1; step <= 2; ++step) {
            document.cursor = std::to_string(step * 500);
            system.filesOpen[app.pid] = mapped(filesRead, [&](const std::string& name) {
                return host::OpenFile{usualFolder / name, step};
            });
            look();
        }
        return look();
    }

    // The order of these members matters: the window needs the process id and the accessibility
    // fake, and the reader is built last because makeReader() uses the objects above it.
    host::RunningApplication app = launch();
    FakeAccessibility accessibility;
    Element& window = accessibility.application(app.pid).add({{"AXRole", "AXWindow"}});
    const Document* front = nullptr;
    std::string format = "Samples";
    std::shared_ptr<AcousticaReader::Earlier> earlier = std::make_shared<AcousticaReader::Earlier>();
    AcousticaReader reader = makeReader();
};

TEST_F(AcousticaReading, ReadsTheCursorAndSelectionWithoutWalkingTheWindowAgain) {
    EXPECT_EQ(look(), "Home (or a document that isn't a tab of this send)");
    accessibility.messages = 0;
    look();
    // The walk that found no document is remembered, so looking again costs a single message.
    EXPECT_EQ(accessibility.messages, 1);

    Document second{.viewTo = "20,000", .cursor = "1500", .selectionStart = "1500", .selectionEnd = "3000"};
    open(second);
    // The view ends at "20,000", read as 20 s in spite of the comma, so this is tab 2. The cursor
    // at 1500 is 1.5 s, and the selection runs from 1.5 to 3 s.
    EXPECT_EQ(reader.read(), (EditorSnapshot{"tab 2", 2, 1.5, std::nullopt, 1.5, 3}));
    EXPECT_EQ(reader.note(), "time format Samples");

    // The cursor lies 0.04 s past the tab's end and is still accepted. A selection that starts and
    // ends at 250 is given as a start of 0.25 s with no end.
    Document first{.viewTo = "10000", .cursor = "10040", .selectionStart = "250", .selectionEnd = "250"};
    open(first);
    // Cleared after the document is opened, so that the count covers the next read alone.
    accessibility.reads.clear();
    EXPECT_EQ(reader.read(), (EditorSnapshot{"tab 1", 1, 10.04, std::nullopt, 0.25}));
    EXPECT_EQ(accessibility.reads["AXRole"], 0);
}

TEST_F(AcousticaReading, WalksTheWindowAgainWhenAcousticaWasTooBusyToShowItAll) {
    const Document document{"10000"};
    Element& label = *open(document).children().front();
    // The failing label hides the cursor field. A walk cut short this way must not be remembered
    // as a window without a document, or the second look would still say Home.
    label.failOn("AXValue", host::axError::cannotComplete);
    EXPECT_THAT(look(), ::testing::StartsWith("Home"));
    label.set("AXValue", "Cursor Position:");
    EXPECT_EQ(look(), "tab 1");
}

TEST_F(AcousticaReading, KnowsADocumentThroughANewLayoutAndInTheNextSend) {
    Document document{"10000"};
    Element& bar = open(document);
    EXPECT_EQ(look(), "tab 1");
    // From here the view no longer starts at 0, so its end doesn't prove the length. The rebuilt
    // bar, with one element more, must be recognized by what was learned before.
    document.viewFrom = "2000";
    look();
    bar.remove();
    open(document).add();
    EXPECT_EQ(look(), "tab 1");

    // The full view shows 10 s again, which would fit tab 1 of the new reader too. What the
    // earlier send left behind must win over the matching length.
    document.viewFrom = "0";
    EXPECT_EQ(must(makeReader().read()).tab, "a tab of an earlier send");
    // 30 s fits neither the 10 s nor the 20 s tab.
    const Document longer{"30000"};
    open(longer);
    EXPECT_EQ(look(), "a tab outside this send");
}

TEST_F(AcousticaReading, LearnsTheTabFromTheOneFileThatIsReadWhileItPlays) {
    // A view from 100 to 5000 gives no length, so only playback can tell the tab.
    Document zoomed{.viewTo = "5000", .viewFrom = "100"};
    open(zoomed);
    // Two tab files read at once prove nothing. In the next call render1.tmp isn't a tab's file
    // and is ignored, which leaves audio2.tmp as the one candidate.
    EXPECT_EQ(play(zoomed, {"audio1.tmp", "audio2.tmp"}), "a tab not identified yet");
    EXPECT_THAT(must(reader.note()), ::testing::StartsWith("this tab isn't identified yet"));
    EXPECT_EQ(play(zoomed, {"audio2.tmp", "render1.tmp"}), "tab 2");
    EXPECT_EQ(reader.note(), "playback read tab 2's file: the tab showing is tab 2");

    // A jump of the cursor is no playback, whatever is read meanwhile.
    for (const int cursor : {4000, 200}) {
        zoomed.cursor = std::to_string(cursor);
        system.filesOpen[app.pid] = {{usualFolder / "audio1.tmp", cursor}};
        EXPECT_EQ(look(), "tab 2");
    }
    // Real playback of a file that is in no tab's entry overrides the earlier finding of tab 2.
    EXPECT_EQ(play(zoomed, {"audio9.tmp"}), "a tab outside this send");
}

TEST_F(AcousticaReading, SaysWhyNothingIsRead) {
    Document document{"10000"};
    Element& bar = open(document);
    look();
    // 0.06 s past the end is refused, where 0.04 s was accepted in the test above.
    document.cursor = "10060";
    EXPECT_EQ(look(), "Cursor Position reads 10060, past tab 1's end (10.000 s)");
    document.cursor = "3 ft";
    format = "Feet";
    EXPECT_EQ(look(), "Cursor Position reads \"3 ft\" (Feet): \"3 ft\" isn't a time Quillmar can read");
    EXPECT_EQ(reader.note(), "time format Feet (not one Quillmar knows: read by the text's shape)");

    // One View field leaves the bar and a loose text area joins the window, so there are as many
    // fields as before but not in one row. The reader must not pair them with the labels by count
    // alone.
    bar.children().back()->remove();
    window.add({{"AXRole", "AXTextArea"}});
    EXPECT_THAT(look(), ::testing::StartsWith("Home"));
    EXPECT_THAT(must(reader.note()), ::testing::HasSubstr("aren't side by side"));

    window.set("AXTitle", "menu");
    // Drops what the reader remembers, so that it looks for the window afresh and turns this one
    // down. The 0 in the message says that the call for the main window itself succeeded.
    reader.forget();
    EXPECT_EQ(look(), "no Acoustica window (main window: success (0))");
    workspace.quit(app);
    EXPECT_EQ(look(), "Acoustica isn't running");
}

} // namespace
} // namespace qm::testing
