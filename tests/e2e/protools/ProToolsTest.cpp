#include "QMCore/support/Collections.h"
#include "QMHost/portable/PosixFileSystem.h"
#include "QMHost/portable/PosixTcpConnector.h"
#include "QMHost/portable/SystemClock.h"
#include "QMPlatform/protools/NativePTSLReader.h"
#include "QMPlatform/protools/ProToolsTraceWatcher.h"
#include "tests/harness/ProToolsPeer.h"
#include "tests/harness/Stage.h"
#include "tests/support/Waiting.h"

#include <gmock/gmock.h>

#include <future>

// Our client against the gRPC library's server, in the stand-in Pro Tools.
namespace qm::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// The session that most tests read. It has a selected and an unselected track, an offline and an
// online movie, a name beyond ASCII and a selection whose end, 5,000,000,000, doesn't fit in 32
// bits. The start of the placed movie equals 00:59:58:00 counted in drop frame: 3598 s × 30 is
// 107940, less 2 for each of 54 minutes, gives 107832.
ProToolsSession reel(std::string version = "2025.10.0") {
    return ProToolsSession{.name = "Réel 2",
                           .path = "/Volumes/Work/Reel.ptx",
                           .rate = "29.97 Drop",
                           .sampleRate = 96000,
                           .start = "00:59:58:00",
                           .ptslVersion = std::move(version)}
        .addTrack(
            {.name = "Dialog", .clips = {{"Take 1", 1000, 9000}}, .fades = {{"(fade in)", 500, 1000}}, .channels = 2})
        .addTrack({.name = "Music", .clips = {{"Cue", 0, 99000}}, .selected = false})
        .link({.path = "Media:Old.mov", .length = 50, .online = false})
        .place({.path = "/Volumes/Media/Reel.mov", .length = 900, .start = 107832}, 48)
        .select(500, 5'000'000'000);
}

struct ProToolsTest : ::testing::Test {
    /// Whatever a test did, Pro Tools saw only the commands that we promise its users to keep to.
    void TearDown() override {
        // A reader that learns to send another command needs its number here, or the tests that
        // send it fail. Calls dropped by forgetCalls are not looked at.
        for (const ProToolsPeer::Call& call : proTools.calls())
            EXPECT_THAT(call.id, ::testing::AnyOfArray({16, 30, 38, 42, 43, 44, 55, 70, 79, 82, 143}));
    }

    NativePTSLReader::Options options(double timeout) const {
        return {.port = static_cast<std::uint16_t>(stage.places().ptslPort), .timeout = timeout};
    }

    // Declared first because the members below are built on it: the peer runs on this stage, and
    // options takes the port from it.
    Stage stage{{.display = StageOptions::Display::none}};
    ProToolsPeer proTools{stage, reel()};
    host::PosixTcpConnector network;
    host::SystemClock clock;
    NativePTSLReader reader{network, clock, options(patience)};
};

TEST_F(ProToolsTest, RegistersAndReadsAWholeSendInEitherWording) {
    // The version is what Pro Tools reports, release what readSend returns for it, claimed what
    // the selection request carries, and selectionBody that request's wording. Release drops a
    // final .0 but keeps 2025.5.9 whole. For 2026.5.0 the request claims 2026.4.0, while the other
    // two claim the reported version. The wording changes between 2025.5.9 and 2025.6.0.
    const struct {
        const char* version;
        const char* release;
        const char* claimed;
        const char* selectionBody;
    } cases[] = {{"2026.5.0", "2026.5", "2026.4.0", R"({"location_type": "TLType_Samples"})"},
                 {"2025.6.0", "2025.6", "2025.6.0", R"({"location_type": "TLType_Samples"})"},
                 {"2025.5.9", "2025.5.9", "2025.5.9", R"({"time_scale": "Samples"})"}};
    for (const auto& [version, release, claimed, selectionBody] : cases) {
        proTools.open(reel(version));
        proTools.forgetCalls();
        // The unselected track Music is missing from the tracks and the channel counts. Both
        // movies are listed, with whether they are online.
        EXPECT_EQ(reader.readSend().value(),
                  (ProToolsSendRead{.session = "Réel 2",
                                    .tcRate = "STCR_Fps2997Drop",
                                    .inSample = 500,
                                    .outSample = 5'000'000'000,
                                    .info = {.tracks = {{"Dialog", {{"Take 1", 1000, 9000}}}},
                                             .fades = {{{500, 1000, "(fade in)"}}},
                                             .sampleRate = 96000,
                                             .channelCounts = {2}},
                                    .movies = {{"Media:Old.mov", false}, {"/Volumes/Media/Reel.mov", true}},
                                    .proTools = release,
                                    .sessionStart = "00:59:58:00.00",
                                    .linkTrackAndEditSelection = true}));
        // Fatal, because the lines below index into the calls and rely on this order.
        ASSERT_THAT(proTools.callNames(),
                    ElementsAre("registerConnection", "getPTSLVersion", "getTimelineSelection",
                                "exportSessionInfoAsText", "getSessionName", "getSessionTimeCodeRate",
                                "getFileLocation", "getSessionStartTime", "getEditModeOptions"));
        const auto calls = proTools.calls();
        EXPECT_EQ(calls[0].body, R"({"company_name": "OakhurstLabs", "application_name": "Quillmar"})");
        EXPECT_EQ(calls[2].version, claimed);
        EXPECT_EQ(calls[2].body, selectionBody);
        EXPECT_EQ(reader.readSessionPath().value(), "/Volumes/Work/Reel.ptx");

        // Ends the connection, so that the next version's calls begin with registerConnection
        // again. The last version stays known after it.
        reader.shutdown();
        EXPECT_EQ(reader.lastVersion().value().description(), version);
        EXPECT_TRUE(eventually([&] { return proTools.connections().open == 0; }));
    }
}

TEST_F(ProToolsTest, LearnsTheOlderWordingFromARefusalWhenTheVersionIsUnknown) {
    // With the version refused as well, the reader can't tell beforehand which wording this Pro
    // Tools takes.
    proTools.open(reel("3"));
    proTools.tell("refuse getPTSLVersion");
    EXPECT_EQ(reader.readSend().value().proTools, std::nullopt);
    EXPECT_EQ(reader.readCursorSample(), 500);
    // One request is refused in the newer wording and one repeated in the older; readCursorSample
    // then needs just one, as the reader remembers the wording.
    EXPECT_EQ(proTools.calls("getTimelineSelection").size(), 3U);
    EXPECT_EQ(proTools.calls("exportSessionInfoAsText").size(), 1U);
}

TEST_F(ProToolsTest, ReportsRefusalsThatMatterAndKeepsTheConnection) {
    proTools.open(reel("1"));
    // These two answers are optional: refusing them leaves their fields empty and the send still
    // succeeds.
    proTools.tell("refuse getSessionStartTime");
    proTools.tell("refuse getEditModeOptions");
    const ProToolsSendRead send = reader.readSend().value();
    EXPECT_EQ(send.sessionStart, std::nullopt);
    EXPECT_EQ(send.linkTrackAndEditSelection, std::nullopt);

    for (const std::string command :
         {"exportSessionInfoAsText", "getSessionName", "getSessionTimeCodeRate", "getFileLocation"}) {
        // Refused once, so the next command in the list fails on its own account and not on this
        // one's.
        proTools.tell("refuse", command, 1);
        const ProToolsReadError error = reader.readSend().error();
        EXPECT_THAT(error.description, StartsWith(command + ": status Failed {"));
        // Marks an answer that says no, as opposed to a connection that broke, where refused is
        // false.
        EXPECT_TRUE(error.refused);
    }
    proTools.tell("refuse getTimelineSelection 1");
    EXPECT_THAT(reader.readSend().error().description,
                StartsWith("Quillmar needs Pro Tools 2023.9 or later to read the selection (this Pro Tools: "
                           "2022.12–2023.9). getTimelineSelection: status Failed"));
    proTools.close();
    EXPECT_THAT(reader.readSessionName().error().description, HasSubstr("NoOpenedSession"));
    // None of the refusals above cost the connection.
    EXPECT_EQ(proTools.connections().accepted, 1);
}

TEST_F(ProToolsTest, PagesMoviesOnceProToolsDemandsIt) {
    EXPECT_EQ(reader.readMovies().value().size(), 2U);
    EXPECT_EQ(reader.moviesNote(), std::nullopt);

    // A paged session turns down a request without paging, which makes the reader change its way
    // of asking.
    ProToolsSession many{.paged = true};
    for (int index = 0; index < 1450; ++index)
        many.link({.path = fmt::format("/m/{}.mov", index)});
    proTools.open(many);
    proTools.forgetCalls();
    // The last of the movies, so a list cut off at the first 1000 would throw here.
    EXPECT_EQ(reader.readMovies().value().at(1449).path, "/m/1449.mov");
    EXPECT_EQ(reader.moviesNote(), "movies read with paging · total 1450 · got 1450");
    proTools.open(reel());
    EXPECT_EQ(reader.readMovies().value().size(), 2U);
    // First the plain request, then one with a limit of 1000, which shows a total of 1450, then
    // one with that limit. The fourth is for the small session: the reader keeps paging, and two
    // movies fit in one request.
    EXPECT_THAT(mapped(proTools.calls(), [](const auto& call) { return call.body; }),
                ElementsAre(R"({"file_filters": ["Video_Files"]})", HasSubstr(R"("limit": 1000,)"),
                            HasSubstr(R"("limit": 1450,)"), HasSubstr(R"("limit": 1000,)")));
}

TEST_F(ProToolsTest, ReadsSessionInfoOfManyMegabytesBeyondItsWindow) {
    ProToolsSession::Track track{.name = "Atmos", .channels = 16};
    for (std::int64_t index = 0; index < 4000; ++index)
        track.clips.push_back({fmt::format("Clip {}", index), index * 100, index * 100 + 100});
    proTools.open(ProToolsSession().addTrack(track));
    // Each text has over 6 MB, so together they only arrive if credit is returned.
    for (int read = 0; read < 3; ++read) {
        const SessionInfoText info = reader.readSend().value().info;
        EXPECT_EQ(info.tracks.at(0).clips.size(), 4000U);
        EXPECT_EQ(info.channels(0), 16);
    }
    // One connection for all three reads, so the window wasn't renewed by reconnecting.
    EXPECT_EQ(proTools.connections().accepted, 1);
}

TEST_F(ProToolsTest, MovesTheVideoOnlyWhileWritesAreOn) {
    // Turned down by the reader itself. It counts as refused although nothing reached Pro Tools,
    // as the next checks show.
    const ProToolsReadError error = reader.updateVideo(1).error();
    EXPECT_EQ(error.description, "updateVideo: command 143 is a write, sent only while Pro Tools' video is on");
    EXPECT_TRUE(error.refused);
    EXPECT_EQ(proTools.videoMicroseconds(), std::nullopt);

    reader.setWritesOn(true);
    // Reads run on a second thread over the same reader, so long answers and video moves share one
    // connection.
    auto sends = std::async(std::launch::async, [&] {
        for (int read = 0; read < 20; ++read)
            EXPECT_TRUE(reader.readSend());
    });
    std::vector<std::int64_t> positions;
    for (std::int64_t step = 1; step <= 5000; ++step)
        ASSERT_TRUE(reader.updateVideo(positions.emplace_back(step * 1'001'000)));
    // Waits for the reads before writes are switched off.
    sends.get();
    reader.setWritesOn(false);
    EXPECT_FALSE(reader.updateVideo(2));

    // Equality also shows that the order was kept and that the refused positions 1 and 2 didn't
    // arrive.
    EXPECT_TRUE(mapped(proTools.videoUpdates(), [](const auto& update) { return update.microseconds; }) == positions);
    // A step of 1.001 s is 30 frames at 30000/1001 frames a second, so 5000 steps end on frame
    // 150,000.
    EXPECT_EQ(proTools.videoFrame(), 150'000);
    EXPECT_EQ(proTools.connections().accepted, 1);
}

TEST_F(ProToolsTest, ReconnectsUnnoticedAfterARestartButTriesOnlyTwice) {
    // Opens the connection that the restart then breaks.
    ASSERT_TRUE(reader.readSessionName());
    proTools.restart();
    EXPECT_EQ(reader.readSessionName().value(), "Réel 2");

    proTools.forgetCalls();
    proTools.tell("drop getSessionName");
    const ProToolsReadError error = reader.readSessionName().error();
    EXPECT_THAT(error.description, StartsWith("getSessionName: "));
    EXPECT_FALSE(error.refused);
    // One try on the connection that was open and one on a fresh one. The next read starts without
    // a connection, so it adds a single call.
    EXPECT_EQ(proTools.calls("getSessionName").size(), 2U);
    EXPECT_FALSE(reader.readSessionName());
    EXPECT_EQ(proTools.calls("getSessionName").size(), 3U) << "a fresh connection gets no second try";
}

TEST_F(ProToolsTest, DoesNotRepeatACommandThatTimedOut) {
    NativePTSLReader hasty(network, clock, options(1));
    // Connects and registers beforehand, so that the one-second limit below is spent on the
    // stalled command.
    ASSERT_TRUE(eventually([&] { return hasty.readSessionRate().has_value(); }));
    proTools.tell("stall getSessionName 600 1");
    EXPECT_EQ(hasty.readSessionName().error().description, "getSessionName: timed out");
    // The command may have been carried out although its answer is late, so unlike after a dropped
    // connection it isn't sent again.
    EXPECT_TRUE(eventually([&] { return proTools.calls("getSessionName").size() == 1; }));
    EXPECT_TRUE(eventually([&] { return hasty.readSessionName().value_or(std::nullopt) == "Réel 2"; }));
}

TEST_F(ProToolsTest, FollowsTheSessionThroughTheLog) {
    const host::PosixFileSystem files;
    // Looks at the log folder in the stage's home, with no connection to Pro Tools.
    ProToolsTraceWatcher watcher(files, stage.home() / "Library/Logs/Avid");
    proTools.tell("transfer", "RX 11 Connect");
    proTools.tell("plug-in", "RX 11", "11.2");
    proTools.tell("loop-play");
    const ProToolsTraceReader open = watcher.look();
    EXPECT_EQ(open.session(), "Réel 2.ptx");
    EXPECT_EQ(open.timecodeRate(), (FrameRate{30, true, true}));
    EXPECT_EQ(open.placement().value().trackMovie, "/Volumes/Media/Reel.mov");
    // The second argument that reel gives to place.
    EXPECT_EQ(open.placement().value().origin(), 48);
    EXPECT_EQ(open.transferCount(), 1);
    EXPECT_EQ(open.connectPlugIns().size(), 1U);
    EXPECT_EQ(open.loopLists(), 1);

    proTools.update(reel().place({.path = "/m/Next.mov", .length = 70}, 2000));
    // The path placed by reel is still counted beside the new one.
    EXPECT_EQ(watcher.look().placement().value().paths.size(), 2U);
    proTools.tell("delete-video-track");
    EXPECT_EQ(watcher.look().trackDeletions(), 1);
    proTools.close();
    EXPECT_EQ(watcher.look().session(), std::nullopt);
    proTools.restart();
    // The counts begin anew with the restarted Pro Tools.
    EXPECT_EQ(watcher.look().transferCount(), 0);
}

} // namespace
} // namespace qm::testing
