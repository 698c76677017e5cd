#include "QMPlatform/rx/RXConnectFacts.h"
#include "QMPlatform/rx/RXConnectWatcher.h"
#include "tests/harness/EditorPeer.h"
#include "tests/harness/Stage.h"
#include "tests/harness/Studio.h"
#include "tests/support/FaultyFiles.h"
#include "tests/support/Must.h"
#include "tests/support/RealHost.h"
#include "tests/support/Waiting.h"

#include <gmock/gmock.h>

#include <deque>

namespace qm::testing {
namespace {

constexpr Clip mono{.frames = 48001, .stamp = 172'800'000};
// The stamp is above 4,294,967,295, so it is lost if it passes through 32 bits anywhere.
constexpr Clip stereo{.frames = 96000, .channels = 2, .sampleRate = 96000, .stamp = 5'000'000'000};

/// The real watcher on the stand-in's Connect folder, found as the application finds it.
class RXSends : public ::testing::Test {
protected:
    void TearDown() override {
        if (watcher)
            watcher->stop();
    }

    void start(std::vector<std::string> arguments = {}) {
        editor.emplace(stage, std::move(arguments));
        // Several places may be found, as with RX 9 and RX 10 in the last test; the one wanted
        // here is the last.
        const RXConnectPlace place = RXConnectPlaces(real.files, stage.places()).connectPlaces().back();
        folder = place.folder;
        // The watcher gets the counting files while the search above uses the real ones, so
        // listings counts the watcher's own work alone.
        watcher.emplace(RXConnectWatcher::Services{real.scheduler, real.clock, files, real.folders}, place,
                        ConnectFolderTracker::Timing{.settle = 0.75, .group = 20});
        watcher->start([this](const ConnectEvent& event) { events.push_back(event); });
        // Waits for the first listing, so that what a test writes next comes as a change to a
        // folder already seen.
        ASSERT_TRUE(eventually([&] { return files.listings > 0; }));
    }

    template <class Event>
    Event next() {
        // Events are taken in order and none is skipped: one of another kind makes std::get throw,
        // and so fails the test. Without an event the wait ends in an exception, which also ends
        // loops that call this.
        if (!eventually([&] { return !events.empty(); }))
            throw std::runtime_error("no event came");
        const ConnectEvent event = events.front();
        events.pop_front();
        return std::get<Event>(event);
    }

    ConnectSend nextSend(std::int64_t tabs) {
        // The number of tabs is given between the two events, as the watcher needs it to know when
        // the send is complete.
        next<SendStarted>();
        watcher->expectTabs(ExpectedTabs{.perClip = tabs});
        return next<ConnectSend>();
    }
    ConnectSend send(const std::vector<Clip>& clips) {
        editor->send(clips);
        return nextSend(std::ssize(clips));
    }
    std::vector<SendBackTab> sendBack() {
        editor->sendBack();
        next<SendBackStarted>();
        return next<SendBack>().tabs;
    }

    static TabAudio audio(std::int64_t tab, const Clip& clip) {
        return {.tab = tab,
                .frames = clip.frames,
                .sampleRate = clip.sampleRate,
                .stamp = clip.stamp,
                .channels = clip.channels};
    }

    Stage stage{{.display = StageOptions::Display::withThisProcess}};
    FaultyFiles files;
    RealHost real;
    std::optional<EditorPeer> editor;
    Path folder;
    std::deque<ConnectEvent> events;
    // Declared last, so it is destroyed before the queue that its callback fills.
    std::optional<RXConnectWatcher> watcher;
};

TEST_F(RXSends, TabsGoOutComeBackWithTheirVerdictsAndAreCleared) {
    start();
    EXPECT_EQ(watcher->version(), 11);
    EXPECT_EQ(send({stereo}).tabs, std::vector{audio(1, stereo)});
    EXPECT_EQ(sendBack(), (std::vector<SendBackTab>{{1, stereo.frames, LengthVerdict{}}}));

    const ConnectSend four = send({mono, stereo, mono, mono});
    EXPECT_EQ(four.tabs, (std::vector{audio(1, mono), audio(2, stereo), audio(3, mono), audio(4, mono)}));
    // Four tabs share two stamps, and a stamp that comes twice is listed once.
    EXPECT_EQ(four.stamps, (std::vector<std::uint64_t>{172'800'000, 5'000'000'000}));

    editor->resize(2, 90000);
    // Tabs 3 and 4 both grow from 48,001 to 96,002 frames, exactly twice the length. They differ
    // in the last argument, which comes back as the fourth value of the verdict; at 48,001, the
    // whole old length, the final flag turns true as well.
    editor->resize(3, 96002, 100);
    editor->resize(4, 96002, 48001);
    using Changed = LengthVerdict::Changed;
    EXPECT_EQ(sendBack(),
              (std::vector<SendBackTab>{{1, 48001, LengthVerdict{}},
                                        {2, 90000, LengthVerdict{Changed{96000, 90000, false, 0, false}}},
                                        {3, 96002, LengthVerdict{Changed{48001, 96002, true, 100, false}}},
                                        {4, 96002, LengthVerdict{Changed{48001, 96002, true, 48001, true}}}}));

    editor->closeTabs();
    std::int64_t removed = 0;
    // The removals may be spread over several events, so they are added up. The check after the
    // loop catches a sum that overshoots.
    while (removed < 8)
        removed += next<BatchCleared>().removedFiles;
    EXPECT_EQ(removed, 8);
}

TEST_F(RXSends, LoadCopiesAndForeignFilesArePassedOverAndAHalfWrittenFileIsWaitedFor) {
    start();
    editor->tell("load-copy riff");
    send({mono});

    // One name lacks the [rx-connect] mark and the other ends in .tmp. If either counted as a tab,
    // an event would come before the growing file's or its send would hold more than tab 2.
    for (const char* name : {"Mix 1 captured.wav", "Mix [rx-connect] 3 captured.wav.tmp"})
        must(real.files.writeAtomically(folder / name, mono.waveFile()));
    const std::string bytes = stereo.waveFile();
    const auto growing = must(
        real.files.openForWriting(folder / "Mix [rx-connect] 2 captured.wav", host::FileSystem::Existing::truncate));
    must(growing->append(bytes.substr(0, 100)));
    next<SendStarted>();
    watcher->expectTabs(ExpectedTabs{.perClip = 1});
    const int listed = files.listings;
    // Several more listings must pass with the file at 100 bytes, which shows that the watcher
    // looked again and still held the send back.
    ASSERT_TRUE(eventually([&] { return files.listings > listed + 3; }));
    EXPECT_TRUE(events.empty());
    must(growing->append(bytes.substr(100)));
    // The 2 comes from the file's name, as this file is the send's only one.
    EXPECT_EQ(next<ConnectSend>().tabs, std::vector{audio(2, stereo)});

    EXPECT_EQ(sendBack(), (std::vector<SendBackTab>{{1, mono.frames, LengthVerdict{}}}));
}

TEST_F(RXSends, AnEmptyFolderIsLeftAloneAndARemovedOneIsFoundAgain) {
    start();
    letTimePass(2.5);
    // A single listing after 2.5 s means that an empty folder isn't polled; the watcher waits to
    // be told of a change.
    EXPECT_EQ(files.listings, 1);

    must(real.files.removeTree(folder));
    ASSERT_TRUE(eventually([&] { return files.listings > 1; }));
    EXPECT_EQ(send({mono}).tabs, std::vector{audio(1, mono)});
}

TEST_F(RXSends, ACustomSessionDataFolderIsFoundThroughRXsPreferences) {
    start({"--version", "10", "--session-data", "/Volumes/Fast/RX Data"});
    EXPECT_TRUE(watcher->custom());
    EXPECT_EQ(watcher->version(), 10);
    EXPECT_EQ(send({mono}).tabs, std::vector{audio(1, mono)});

    const RXConnectFacts facts(real.files, stage.places());
    const auto described = facts.folderFacts(real.clock.now()).at(0);
    // The facts give the path as RX's preferences hold it, whereas the log in the next test gives
    // its place on the host.
    EXPECT_EQ(described.setTo, "/Volumes/Fast/RX Data");
    EXPECT_EQ(described.files, 2);
    EXPECT_EQ(facts.installedEditors(), std::vector<std::string>{"iZotope RX 10 Audio Editor 10.0.0"});
}

TEST(RXConnectFolders, AreNamedAtTheStartWithTheFolderThatRXIsSetTo) {
    Studio studio({.editor = {"--version", "10", "--session-data", "/Volumes/Fast/RX Data"}});
    studio.launch();
    const std::string setTo = studio.stage.places().onHost("/Volumes/Fast/RX Data").string();
    // Matching up to the end of the line also proves that no further folder follows RX 10.
    EXPECT_THAT(studio.app.waitForLog("RX Connect folders watched · "),
                ::testing::EndsWith("  RX Connect folders watched · RX 9 (not there yet), RX 10 (RX's own session data "
                                    "folder \"" +
                                    setTo + "\")"));
}

} // namespace
} // namespace qm::testing
