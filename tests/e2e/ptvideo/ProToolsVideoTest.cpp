#include "QMCore/video/ProToolsVideo.h"

#include "QMCore/support/Collections.h"
#include "QMCore/support/Text.h"
#include "QMHost/portable/PosixFileSystem.h"
#include "tests/harness/Studio.h"
#include "tests/support/Must.h"
#include "tests/support/Waiting.h"

#include <gmock/gmock.h>

#include <algorithm>

namespace qm::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;

// At 25 frames a second: the session's start, where the movie lies in it, and Pro Tools' own cursor.
constexpr std::int64_t sessionStart = 90'000;
// 37 frames are 1.48 s, so the movie starts at 3601.48 s, 0.52 s before the tab does. Movie time
// and tab time therefore can't agree by chance.
constexpr std::int64_t movieAt = 37;
// 510 frames are 20 s and 10 frames, which is the 01:00:20:10 that expectHandedBack waits for in
// the log.
constexpr std::int64_t cursor = 510;
/// Where the first clip's tab begins, in seconds from 00:00:00:00.
constexpr double tabStart = 3602;
constexpr double frameSeconds = 0.04;

class Scene : public Studio {
public:
    // With the window closed at first, the application has to open it and close it again. Passing
    // true makes it the user's own window, which must outlive the hand-back. The 400 frames last
    // 16 s, so seeks up to 7.5 s stay well inside the movie.
    explicit Scene(AppSettings settings, TestMovie::Codec codec = TestMovie::Codec::proResProxy,
                   bool videoWindowOpen = false)
        : Studio({.movie = {.rate = {25, 1}, .frames = 400, .codec = codec},
                  .movieAt = movieAt,
                  .settings = std::move(settings),
                  .proTools = {.videoWindowOpen = videoWindowOpen}}) {}

    void expectFrame(std::int64_t frame) {
        EXPECT_TRUE(eventually([&] { return proTools.videoFrame() == frame; }))
            << frame << " is wanted, and " << proTools.videoFrame().value_or(-1) << " shows";
    }

    // Aims at the middle of a frame, so that rounding can't tip the result into a neighbour. For
    // 3.0 s the tab stands at 3605 s, which is frame 90,125, so frameAt has to give 88 on top of
    // 90,000 and 37.
    void expectParkedAt(double seconds) {
        editor.seek(middleOfFrameAt(seconds));
        expectFrame(sessionStart + movieAt + frameAt(seconds));
    }

    /// Plays until that many positions have come, and gives them.
    std::vector<ProToolsPeer::VideoUpdate> playFor(std::size_t updates) {
        // Earlier positions would otherwise count towards the number wanted. The editor is still
        // playing on return, and more positions than asked for may be in the list.
        proTools.forgetCalls();
        editor.play();
        EXPECT_TRUE(eventually([&] {
            letTimePass(0.2);
            return proTools.videoUpdates().size() >= updates;
        }));
        return proTools.videoUpdates();
    }

    // Pro Tools takes its cursor in samples from the session's start, so the frame count is turned
    // into samples and sessionStart is left out.
    void moveCursor() { proTools.setCursor(cursor * sampleRate / 25); }

    /// The last position of all must be Pro Tools' own cursor, and the window that we opened must be closed.
    void expectHandedBack(std::string_view reason) {
        // The log line comes first, since the frame and the window are worth checking only once
        // the hand-back is done. Playing on for half a second then shows that no later position
        // follows: the last must still be (90,000 + 510) × 40,000 = 3,620,400,000 µs. The editor
        // is left playing, so a caller that goes on must stop it.
        app.waitForLog(fmt::format("hand-back ({}) · Pro Tools' picture on its own cursor, 01:00:20:10", reason));
        expectFrame(sessionStart + cursor);
        EXPECT_TRUE(eventually([&] { return !proTools.videoWindowIsOpen(); }));
        editor.play();
        letTimePass(0.5);
        EXPECT_EQ(proTools.videoUpdates().back().microseconds, (sessionStart + cursor) * 40'000);
    }

    // Goes by the thread's name, so renaming that thread in the application breaks the tests that
    // wait for its start or end.
    bool senderRuns() const { return app.hasThread("ProToolsVideo"); }
};

class Methods : public ::testing::TestWithParam<PTVideoMethod> {};

TEST_P(Methods, FollowTheEditorAndLeaveProToolsAsItWas) {
    Scene scene({.proToolsVideo = true, .ptVideoMethod = GetParam()});
    scene.launch();
    scene.send();
    EXPECT_THAT(scene.app.waitForLog("PRO TOOLS VIDEO · driving"), HasSubstr("playback " + title(GetParam())));
    scene.app.waitForLog("video window opened (it was closed)");
    EXPECT_TRUE(scene.proTools.videoWindowIsOpen());
    // The last step goes backwards, so a follower that handles only forward moves fails here.
    for (const double seconds : {3.0, 7.5, 0.5})
        scene.expectParkedAt(seconds);
    EXPECT_FALSE(scene.picture());

    const auto updates = scene.playFor(50);
    const TruePlayhead playhead = scene.editor.playhead();
    // Each new position is the editor's time one lead ahead. Method 3 takes the frame that holds that time when its
    // pace comes round, on average half a frame into it, and then sends it again.
    const auto news = filtered(updates, [last = std::int64_t{-1}](const auto& sent) mutable {
        return std::exchange(last, sent.microseconds) != sent.microseconds;
    });
    // Positions count from 00:00:00:00 and the playhead from the tab's start, hence tabStart. A
    // position of 3,605,000,000 µs is 3.0 s in the tab; sent when the playhead was at 2.9 s, it is
    // 0.1 s ahead.
    auto ahead = mapped(news, [&](const auto& update) {
        return static_cast<double>(update.microseconds) / 1e6 - tabStart - playhead.at(update.uptime);
    });
    // The median is compared, so that a few positions delayed by a busy machine don't decide the
    // result.
    std::ranges::sort(ahead);
    const double expected =
        GetParam() == PTVideoMethod::three ? ProToolsVideo::Twice::lead - frameSeconds / 2 : ProToolsVideo::lead;
    EXPECT_NEAR(ahead.at(ahead.size() / 2), expected, frameSeconds / 2)
        << "of " << ahead.size() << ", from " << ahead.front() << " to " << ahead.back();

    // A frame lasts 40,000 µs. Both comparisons below work in two directions: method 2 must send
    // some positions between frames and the others none, and method 3 must repeat more than a
    // third of its positions while the others don't. Of 51 updates, 18 repeats are enough.
    const auto onFrames =
        std::ranges::count_if(updates, [](const auto& sent) { return sent.microseconds % 40'000 == 0; });
    const auto repeats = std::ranges::count_if(updates, [last = std::int64_t{}](const auto& sent) mutable {
        return std::exchange(last, sent.microseconds) == sent.microseconds;
    });
    EXPECT_EQ(onFrames == std::ssize(updates), GetParam() != PTVideoMethod::two);
    EXPECT_EQ(repeats > std::ssize(updates) / 3, GetParam() == PTVideoMethod::three);

    scene.editor.stop();
    scene.expectParkedAt(4);
    // The picture is parked at 4 s, frame 90,150, while the cursor goes to 90,510, so a picture
    // that merely stayed put would fail.
    scene.moveCursor();
    scene.sendBack();
    scene.expectHandedBack("sent back; the render landed");
    EXPECT_TRUE(eventually([&] { return !scene.senderRuns(); }));
    // This movie is ProRes Proxy already, so no proxy may be started for it.
    EXPECT_THAT(scene.app.logLines("PROXY · making"), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(ProToolsVideo, Methods, ::testing::ValuesIn(allPTVideoMethods),
                         [](const auto& tested) { return fmt::format("Method{}", rawValue(tested.param)); });

TEST(ProToolsVideoScene, Method3HeedsTheEngineAndQuittingMidPlayHandsBack) {
    Scene scene({.proToolsVideo = true, .ptVideoMethod = PTVideoMethod::three});
    scene.launch();
    scene.send(1);
    scene.app.waitForLog("video window opened");
    scene.playFor(10);
    // The two drops are asked for after playback has begun, and their count must come back in the
    // closing log line.
    scene.proTools.tell("video drop", 2);
    scene.playFor(10);
    scene.proTools.tell("video fast-scrub", true);
    scene.app.waitForLog("fast scrub came on: ");
    scene.app.waitForLog("sending stopped 0.56 s");

    // The editor hasn't been stopped, so the application quits while it is still driving and has
    // to hand back on its way out.
    scene.moveCursor();
    EXPECT_TRUE(scene.app.quit().succeeded());
    EXPECT_THAT(scene.app.waitForLog("no longer driven (quit)"), HasSubstr("the engine dropped 2 command(s)"));
    scene.expectHandedBack("quit");
}

TEST(ProToolsVideoScene, ClosesTheWindowThatItOpenedAlsoWhileHidden) {
    AppSettings settings{.proToolsVideo = true};
    settings.shortcuts = {{"hidePicture", {4, Shortcut::control | Shortcut::shift, "H"}}};
    Scene scene(std::move(settings));
    scene.launch();
    scene.send();
    scene.app.waitForLog("video window opened (it was closed)");
    scene.stage.user().key("ctrl+shift+h");
    scene.app.waitForLog("SWAP IN · Pro Tools video window closed: hidden by you");
    EXPECT_FALSE(scene.proTools.videoWindowIsOpen());

    scene.moveCursor();
    scene.controls.chooseFromMenu({"Clear This Send's Picture"});
    scene.app.waitForLog("SWAP OUT · ");
    scene.expectHandedBack("Clear This Send's Picture");
    // Hiding has closed the window already, yet the hand-back must still record, exactly once,
    // that it closes what the application opened.
    EXPECT_EQ(scene.app.logLines("window closed: this app opened it for the send").size(), 1U);
    EXPECT_FALSE(scene.proTools.videoWindowIsOpen());
}

TEST(ProToolsVideoScene, GivesTheUsersWindowBackAfterACrashWhileHidden) {
    AppSettings settings{.proToolsVideo = true};
    settings.shortcuts = {{"hidePicture", {4, Shortcut::control | Shortcut::shift, "H"}}};
    Scene scene(std::move(settings), TestMovie::Codec::proResProxy, true);
    // Taken before the launch, as the place to which the window must return.
    const TopLeftRect left = scene.proTools.videoWindowBounds();
    scene.launch();
    scene.send();
    scene.app.waitForLog("PRO TOOLS VIDEO · its window: ");
    scene.stage.user().key("ctrl+shift+h");
    scene.app.waitForLog("SWAP IN · Pro Tools video window closed: hidden by you");
    // A kill leaves no time for a hand-back, so the user's window stays closed. What the next
    // launch knows of it must have been stored before the crash.
    scene.app.kill();
    EXPECT_FALSE(scene.proTools.videoWindowIsOpen());

    scene.launch();
    scene.send();
    EXPECT_TRUE(eventually([&] { return scene.proTools.videoWindowIsOpen(); }));
    scene.moveCursor();
    scene.controls.chooseFromMenu({"Clear This Send's Picture"});
    scene.app.waitForLog("hand-back (Clear This Send's Picture)");
    EXPECT_TRUE(scene.app.quit().succeeded());
    EXPECT_TRUE(scene.proTools.videoWindowIsOpen());
    TopLeftRect at;
    // Its frame counts its title bar only once the window manager has put one on it.
    EXPECT_TRUE(eventually([&] { return (at = scene.proTools.videoWindowBounds()) == left; }))
        << fmt::format("Pro Tools' video window is at {},{} {}×{}", at.x, at.y, at.width, at.height);
    // The first run logged "video window closed: hidden by you", so this counts on logLines
    // covering the second launch alone.
    EXPECT_THAT(scene.app.logLines("window closed"), IsEmpty());
}

TEST(ProToolsVideoScene, StandsInWhileTheProxyIsMade) {
    Scene scene({}, TestMovie::Codec::dnxhr);
    // The ffmpeg program makes this movie's proxy, and here it waits for a file before it does.
    const Path gate = scene.stage.folder() / "gate";
    host::PosixFileSystem files;
    must(files.makeFolders(gate));
    // Only a call with -progress waits, until a file named open lies beside the script; others
    // pass straight through. The script then takes the first entry off PATH, which is its own
    // folder, or exec would find the script again.
    must(files.writeAtomically(gate / "ffmpeg", R"(#!/bin/sh
        case "$*" in *-progress*) until [ -e "${0%/*}/open" ]; do sleep 0.1; done ;; esac
        PATH=${PATH#*:} exec ffmpeg "$@")"));
    scene.stage.run({.program = Path("chmod"), .arguments = {"+x", (gate / "ffmpeg").string()}});
    // Has to come before the launch, and the gate has to be the first entry, or the application
    // finds the real ffmpeg.
    scene.stage.setVariable("PATH", gate.string() + ":" + std::getenv("PATH"));
    scene.launch();
    scene.app.waitForLog("PROXY · making");
    scene.send();
    scene.app.waitForLog("standing in while the proxy is made");
    scene.expectParkedAt(3);

    must(files.writeAtomically(gate / "open", ""));
    scene.waitForProxy();
    // The proxy is ready now, but the send that began on Pro Tools stays there. Only the next send
    // uses the application's own picture.
    scene.expectParkedAt(5);
    EXPECT_FALSE(scene.picture());
    scene.moveCursor();
    scene.sendBack();
    scene.expectHandedBack("sent back; the render landed");

    scene.editor.stop();
    // The first send's positions would otherwise make the last check fail.
    scene.proTools.forgetCalls();
    scene.send();
    const auto shown = scene.frameAfterSeek(3);
    EXPECT_EQ(shown, scene.expectedFrame());
    EXPECT_THAT(scene.proTools.videoUpdates(), IsEmpty());
}

TEST(ProToolsVideoScene, AProToolsThatStallsOrQuitsMidPlayHoldsNothingUp) {
    Scene scene({.proToolsVideo = true});
    // Reads the timecode in the application's menu, since a stalled or dead Pro Tools can't tell
    // what it shows. The tab starts at 3602 s, so 6 s must read 01:00:08:00.
    const auto expectStillFollowing = [&](double seconds, std::string_view timecode) {
        scene.editor.stop();
        scene.editor.seek(scene.middleOfFrameAt(seconds));
        EXPECT_TRUE(eventually([&] { return contains(join(scene.controls.menuTitles(), " "), timecode); })) << timecode;
    };
    scene.launch();
    scene.send();
    scene.playFor(5);
    EXPECT_TRUE(scene.senderRuns());

    scene.proTools.tell("stall", "updateVideo", 600);
    expectStillFollowing(6, "01:00:08:00");
    scene.proTools.tell("behave");
    // Once Pro Tools answers again, the current position must get through, whatever was held up
    // during the stall.
    scene.expectParkedAt(1);

    scene.playFor(5);
    scene.proTools.kill();
    expectStillFollowing(7, "01:00:09:00");
    scene.sendBack();
    scene.app.waitForLog("PRO TOOLS VIDEO · error · ");
    scene.app.waitForLog("hand-back (sent back; the render landed) failed");
    EXPECT_TRUE(eventually([&] { return !scene.senderRuns(); }));
    EXPECT_TRUE(scene.app.quit().succeeded());
}

} // namespace
} // namespace qm::testing
