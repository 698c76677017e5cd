/*
 * Checks that Quillmar drives a Video Sync peer by MIDI timecode, and that it shows its own
 * picture when it can't. A Scene opens a session at the rate of its Reel, waits for the MIDI ports
 * and sends a clip. The tests then seek or play in the editor and compare the positions which the
 * peer received with where the editor's playhead was. Frames of the movie, the session and the
 * timecode differ by fixed offsets, which the Scene adds or takes off.
 */
#include "QMCore/model/Timecode.h"
#include "QMCore/support/Collections.h"
#include "QMCore/support/Text.h"
#include "tests/harness/JackServer.h"
#include "tests/harness/Studio.h"
#include "tests/harness/VideoSyncPeer.h"
#include "tests/support/Must.h"
#include "tests/support/Waiting.h"

#include <gmock/gmock.h>

#include <algorithm>

namespace qm::testing {
namespace {

using ::testing::IsEmpty;
using Position = VideoSyncPeer::Position;

// Where the movie starts, in frames from the session's start. It isn't 0, so a mix-up of movie and
// session frames shows.
constexpr std::int64_t movieAt = 37;
/// Where the first clip's tab begins, in seconds from the session's start.
constexpr double tabStart = 2;

struct Reel {
    const char* name;
    const char* sessionRate;
    FrameRate rate;
    /// 01:00:00:00 in frames.
    std::int64_t sessionStart;
};

constexpr Reel pal{"At25", "25", FrameRate::fps25, 90'000};
// Drop-frame counting skips two labels a minute except in every tenth, so the hour has 108'000 - 2
// * 54 = 107'892 frames.
constexpr Reel dropFrame{"At2997Drop", "29.97 Drop", {.nominal = 30, .pulled = true, .dropFrame = true}, 107'892};
constexpr Reel highRate{"At48", "48", {.nominal = 48}, 172'800};

class Scene : public Studio {
public:
    // The movie lasts ten nominal seconds, 250 frames at 25. The jack server and the peer are
    // members and so exist before this body starts the app, and the ports must have been seen
    // before the send for it to be driven from its beginning.
    explicit Scene(const Reel& reel)
        : Studio({.movie = {.rate = {static_cast<int>(reel.rate.nominal) * 1000, reel.rate.pulled ? 1001 : 1000},
                            .frames = 10 * reel.rate.nominal},
                  .movieAt = movieAt,
                  .settings = AppSettings{.driveVideoSync = true}}),
          reel(reel) {
        session.rate = reel.sessionRate;
        proTools.open(session);
        start();
        app.waitForLog("VIDEO SYNC · open: its two MIDI ports are there");
        send();
    }

    /// The server goes before its clients, which it would wait out one by one once they were killed.
    ~Scene() {
        jack.stop();
        app.kill();
    }

    void expectLocatedTo(double seconds) {
        editor.seek(middleOfFrameAt(seconds));
        // A movie frame becomes a session frame by adding movieAt, and a timecode frame by adding
        // sessionStart. At 25 frames a second, movie frame 88 gives 90'000 + 37 + 88 = 90'125,
        // which reads 01:00:05:00.
        const std::int64_t frame = reel.sessionStart + movieAt + frameAt(seconds);
        const std::string timecode = Timecode::fromFrameIndex(frame, reel.rate).text(reel.rate.dropFrame);
        EXPECT_TRUE(eventually([&] {
            const auto received = videoSync.received();
            return !received.empty() && received.back().kind == "locate" && received.back().timecode == timecode;
        })) << timecode
            << " is wanted, and " << videoSync.position() << " shows";
    }

    /// Plays until that many positions have come, and gives them.
    std::vector<Position> playFor(std::size_t positions) {
        videoSync.forget();
        editor.play();
        EXPECT_TRUE(eventually([&] { return videoSync.received().size() >= positions; }));
        return videoSync.received();
    }

    void expectOwnPicture() {
        // Kept in a variable so that the seek is over before expectedFrame() is asked; as two
        // arguments of one check, they could be evaluated in either order.
        const auto shown = frameAfterSeek(3);
        EXPECT_EQ(shown, expectedFrame());
    }

    const Reel reel;
    JackServer jack{stage};
    VideoSyncPeer videoSync{stage};
};

class Rates : public ::testing::TestWithParam<Reel> {};

TEST_P(Rates, LocatesWhileStoppedAndRunsTimecodeWhilePlaying) {
    const Reel& reel = GetParam();
    Scene scene(reel);
    for (const double seconds : {3.0, 7.5, 0.5})
        scene.expectLocatedTo(seconds);
    EXPECT_FALSE(scene.picture());

    // Locates belong to a standing playhead and would distort the comparison with a running one.
    const auto played = filtered(scene.playFor(25), [](const Position& got) { return got.kind != "locate"; });
    const TruePlayhead playhead = scene.editor.playhead();
    EXPECT_EQ(played.at(0).kind, "full");
    EXPECT_GT(std::ranges::count(played, "running", &Position::kind), std::ssize(played) / 2);
    // How many seconds the timecode is ahead of the editor at the moment of its arrival. At 25
    // frames a second, 01:00:05:00 is session frame 125, or 5 seconds; less the tab's start at 2
    // that is 3, and a playhead at 3 gives 0.
    auto ahead = mapped(played, [&](const Position& got) {
        EXPECT_EQ(got.nominal, reel.rate.nominal);
        const std::int64_t frame = must(Timecode::parse(got.timecode)).frameIndex(reel.rate) - reel.sessionStart;
        return static_cast<double>(frame) * reel.rate.frameSeconds() - tabStart - playhead.at(got.uptime);
    });
    // The timecode runs with the editor itself: the drive that paces it takes no lead.
    std::ranges::sort(ahead);
    // The median is held to half a frame, 0.02 seconds at 25, so a few messages that were delayed
    // on a busy machine don't fail the test.
    EXPECT_NEAR(ahead.at(ahead.size() / 2), 0, reel.rate.frameSeconds() / 2)
        << "of " << ahead.size() << ", from " << ahead.front() << " to " << ahead.back();

    scene.editor.stop();
    scene.expectLocatedTo(4);
    EXPECT_TRUE(scene.app.hasThread("VideoSync"));
    scene.sendBack();
    scene.app.waitForLog("VIDEO SYNC · no longer driven (the send ended)");
    EXPECT_TRUE(eventually([&] { return !scene.app.hasThread("VideoSync"); }));
    EXPECT_THAT(scene.proTools.videoUpdates(), IsEmpty());
}

// The 48-frame reel is left out, since it isn't driven at all and has its own test below.
INSTANTIATE_TEST_SUITE_P(VideoSync, Rates, ::testing::Values(pal, dropFrame),
                         [](const auto& tested) { return tested.param.name; });

TEST(VideoSyncScene, OurPictureTakesOverWhileThePortsAreGone) {
    Scene scene(pal);
    scene.playFor(3);
    scene.videoSync.setPorts(false);
    scene.app.waitForLog("no longer driven (Video Sync closed)");
    // Said once a run: on a loaded machine it may have been said already at the launch, before Quillmar's first look
    // at the MIDI ports came through.
    EXPECT_TRUE(eventually([&] { return contains(scene.app.log(), "VIDEO SYNC · open, but its "); }));
    scene.editor.stop();
    scene.expectOwnPicture();

    scene.videoSync.setPorts(true);
    scene.waitForNoPicture();
    scene.expectLocatedTo(3);
    scene.playFor(3);
    // Quits while the editor still plays and timecode is going out.
    EXPECT_TRUE(scene.app.quit().succeeded());
}

TEST(VideoSyncScene, ARateThatMIDICannotCarryShowsHere) {
    Scene scene(highRate);
    scene.app.waitForLog("not driven · 48 frames a second can't go out as MIDI timecode yet");
    scene.expectOwnPicture();
    EXPECT_THAT(scene.videoSync.received(), IsEmpty());
}

} // namespace
} // namespace qm::testing
