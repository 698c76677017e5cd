#include "QMHost/Bundle.h"
#include "QMPlatform/video/VideoWindowController.h"
#include "tests/harness/ProToolsPeer.h"
#include "tests/harness/StagedHost.h"
#include "tests/support/Waiting.h"

#include <gtest/gtest.h>

// The stand-in as the other scenarios and a person meet it: applications, a menu and windows on a real display.
namespace qm::testing {
namespace {

struct WindowsTest : ::testing::Test, StagedHost {
    ProToolsPeer proTools{stage,
                          ProToolsSession{.rate = "25"}
                              .addTrack({.name = "Dialog",
                                         .clips = {{"Take 1", 48'000, 400'000}, {"Take 2", 440'000, 900'000}},
                                         .fades = {{"(cross fade)", 400'000, 440'000}}})
                              .addTrack({.name = "Effects", .clips = {{"Door", 300'000, 700'000}}, .selected = false})
                              .place({.path = "/Volumes/Media/Reel 1.mov", .length = 500})
                              .select(48'000, 400'000)};
};

TEST_F(WindowsTest, WindowVideoOpensAndClosesTheVideoEnginesWindow) {
    ASSERT_TRUE(eventually([&] { return workspace.application("com.avid.AvidVideoEngine").has_value(); }));
    const host::RunningApplication engine = must(workspace.application("com.avid.AvidVideoEngine"));
    EXPECT_EQ(host::Bundle::at(engine.bundlePath, real.files).shortVersion(), "25.6.0.497");

    const VideoWindowController controller({accessibility, workspace, desktop, real.files, real.clock},
                                           VideoWindowController::defaultNoteURL(stage.home()));
    // The tick may be unknown at first. Waiting for a definite false makes sure that the window is
    // closed and openIfClosed has something to do.
    ASSERT_TRUE(eventually([&] { return controller.videoTicked() == false; }));
    EXPECT_EQ(controller.openIfClosed(), true);
    EXPECT_TRUE(eventually([&] { return controller.avidVideoFrame() == proTools.videoWindowBounds(); }));
    EXPECT_EQ(controller.closeIfOpen(), true);
    EXPECT_TRUE(eventually([&] { return !controller.avidVideoWindow() && !proTools.videoWindowIsOpen(); }));

    proTools.kill();
    // The video engine is a process of its own, yet it must end with Pro Tools.
    EXPECT_TRUE(eventually([&] { return !workspace.isRunning(engine); }));
}

TEST_F(WindowsTest, AClickSelectsAClip) {
    const ShownWindow window = stage.screen().waitForWindow({.title = "Edit: Reel 1"});
    // Twenty above the bottom edge is the lower track, Effects, whose one clip Door runs from
    // 300,000 to 700,000. The selection takes those bounds and moves from the first track to the
    // second.
    stage.user().click({window.content.midX(), window.content.maxY() - 20});
    EXPECT_TRUE(eventually([&] {
        const ProToolsSession now = must(Json::parse(proTools.tell("session")).and_then(ProToolsSession::fromJson));
        return now.in == 300'000 && now.out == 700'000 && !now.tracks[0].selected && now.tracks[1].selected;
    }));
}

} // namespace
} // namespace qm::testing
