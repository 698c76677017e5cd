/*
 * Walks a new user through the Getting Started panel in one long run: a first launch, a second
 * one, and a start while the application is already running. Each stage builds on the one before,
 * so steps ticked early must still be ticked after the relaunch. The panel shows by itself on the
 * first launch, and after that only when it is asked for.
 */
#include "QMCore/model/FirstRun.h"
#include "QMCore/support/Collections.h"
#include "tests/harness/Studio.h"
#include "tests/support/Waiting.h"

#include <gmock/gmock.h>

namespace qm::testing {
namespace {

const ControlQuery panel{.title = "Getting Started", .role = "AXWindow"};

// Keys go to the active window, so the panel is brought forward first.
void pressInPanel(Studio& studio, std::string_view key) {
    studio.stage.user().activate(studio.stage.screen().waitForWindow({.title = "Getting Started"}).number);
    studio.stage.user().key(key);
}

TEST(GettingStarted, TicksOffItsStepsAndShowsByItselfOnlyOnce) {
    // Without stored settings this counts as a first launch.
    Studio studio({.settings = std::nullopt});
    Controls& controls = studio.controls;
    studio.stage.setTrusted(false);
    studio.launch();
    studio.app.waitForLog("LAUNCH · first launch: Getting Started shown");

    const TopLeftRect frame = controls.waitFor(panel).frame;
    // The panel keeps 10 clear of the screen's left and right edges and opens below the status
    // item.
    EXPECT_TRUE(studio.stage.screen().bounds().insetBy(10, 0).contains(frame));
    EXPECT_GT(frame.minY(), controls.statusItem().frame.maxY());
    controls.waitFor({.title = "To do", .identifier = "step1"});
    controls.click("Open System Settings…");
    controls.click("Cancel");
    // The open panel must notice the granted trust by itself, without a relaunch.
    studio.stage.setTrusted(true);
    controls.waitFor({.title = "Done", .identifier = "step1"});
    controls.waitUntilGone({.title = "Open System Settings…"});

    controls.waitFor({.title = "Done", .identifier = "step2"});
    controls.waitFor({.title = "To do", .identifier = "step3"});
    controls.click("Watch How It Works");
    EXPECT_TRUE(eventually([&] { return holds(studio.stage.opened(), GettingStarted::howItWorksURL()); }));
    studio.send();
    controls.waitFor({.title = "Done", .identifier = "step3"});
    studio.sendBack();
    pressInPanel(studio, "Return");
    controls.waitUntilGone(panel);

    studio.app.quit();
    studio.launch();
    EXPECT_FALSE(controls.find(panel));
    EXPECT_THAT(studio.app.logLines("Getting Started"), ::testing::IsEmpty());
    controls.chooseFromMenu({"Getting Started…"});
    controls.waitFor({.title = "Done", .identifier = "step3"});
    controls.click("Open Settings…");
    controls.waitFor({.title = "Quillmar Settings", .role = "AXWindow"});
    pressInPanel(studio, "Escape");
    controls.waitUntilGone(panel);

    const auto reopensIt = [&] {
        // Each try starts the binary again, and the panel has to come up in the instance that
        // already runs.
        studio.stage.run({studio.app.bundle / "Contents/MacOS/Quillmar"});
        return controls.find(panel).has_value();
    };
    EXPECT_TRUE(eventually(reopensIt));
    studio.app.waitForLog("LAUNCH · opened again while running: Getting Started shown");
}

} // namespace
} // namespace qm::testing
