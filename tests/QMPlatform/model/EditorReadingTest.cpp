/*
 * Checks how another application's windows, trust and process are read, with fakes for
 * accessibility, the workspace and the desktop. The reads answer with an empty value when
 * something is missing or fails, so callers need no error path. The tests set up a state, change
 * one thing such as an error code or a quit, and read again, so their order within a test matters.
 */
#include "QMPlatform/model/AX.h"
#include "QMPlatform/model/Accessibility.h"
#include "QMPlatform/model/AttachedEditorReader.h"
#include "QMPlatform/model/WindowList.h"
#include "tests/support/FakeAccessibility.h"
#include "tests/support/FakeDesktop.h"
#include "tests/support/FakeWorkspace.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

TEST(AX, GivesNothingForWhatCannotBeRead) {
    testing::FakeAccessibility service;
    standin::Element& application = service.application(7);
    standin::Element& window =
        application.add({{"AXRole", "AXWindow"}, {"AXValue", 3.0}, {"AXPosition", TopLeftPoint{}}});
    const host::AXElement element = window.reference();

    EXPECT_EQ(AX::mainWindow(service, application.reference()), element);
    EXPECT_EQ(AX::children(service, application.reference()), std::vector{element});
    EXPECT_EQ(AX::string(service, element, "AXRole"), "AXWindow");
    // A whole number is read as text without its decimals, while a point has no text and gives an
    // empty string.
    EXPECT_EQ(AX::string(service, element, "AXValue"), "3");
    EXPECT_EQ(AX::string(service, element, "AXPosition"), "");
    EXPECT_FALSE(AX::frame(service, element)) << "a position without a size";
    window.setFrame({1, 2, 30, 40});
    EXPECT_EQ(AX::frame(service, element), (Box{1, 2, 30, 40}));

    // From here each read fails at the service, and the same calls that just gave values must give
    // empty ones.
    service.error = host::axError::cannotComplete;
    EXPECT_EQ(AX::string(service, element, "AXRole"), "");
    EXPECT_TRUE(AX::children(service, application.reference()).empty());
    EXPECT_FALSE(AX::mainWindow(service, application.reference()));
}

TEST(AX, NamesErrorCodes) {
    EXPECT_EQ(AX::name(0), "success (0)");
    // The named codes run down from -25200 to -25214; the neighbours on either side, -25199 and
    // -25215, get the general name with their number.
    EXPECT_EQ(AX::name(-25199), "AXError (-25199)");
    EXPECT_EQ(AX::name(-25200), "kAXErrorFailure (-25200)");
    EXPECT_EQ(AX::name(-25211), "kAXErrorAPIDisabled (-25211)");
    EXPECT_EQ(AX::name(-25214), "kAXErrorNotEnoughPrecision (-25214)");
    EXPECT_EQ(AX::name(-25215), "AXError (-25215)");
}

// Lets the trust flag be set apart from what reads really return. A successful read wins over a
// flag that says no, and a disabled API wins over one that says yes. A read that can't complete
// proves neither, so the flag decides.
TEST(Accessibility, ATrialReadOverrulesTheTrustFlag) {
    struct StaleTrust : testing::FakeAccessibility {
        bool isTrusted() override { return flag; }
        bool flag = false;
    } service;
    testing::FakeWorkspace workspace;
    EXPECT_FALSE(Accessibility::canRead(service, workspace));

    workspace.launch({.bundleID = "com.apple.finder"});
    // Only the Dock gets a readable element, so the trial has to succeed although Finder, launched
    // first, has none.
    service.application(workspace.launch({.bundleID = "com.apple.dock"}).pid).set("AXRole", "AXApplication");
    EXPECT_TRUE(Accessibility::canRead(service, workspace));
    EXPECT_EQ(service.lastTimeout, 0.25);

    service.flag = true;
    service.error = host::axError::cannotComplete;
    EXPECT_TRUE(Accessibility::canRead(service, workspace));
    service.error = host::axError::apiDisabled;
    EXPECT_FALSE(Accessibility::canRead(service, workspace));
}

TEST(Accessibility, AsksAgainWheneverTheResetRan) {
    testing::FakeAccessibility service;
    // Without an identifier, or when the reset can't be started, nobody is asked. A reset that ran
    // leads to a request whether or not it worked, which makes two requests after the loop.
    EXPECT_FALSE(Accessibility::resetAndAsk(service, std::nullopt));
    service.resetOutcome = fail("can't be started");
    EXPECT_FALSE(Accessibility::resetAndAsk(service, "id"));
    EXPECT_EQ(service.trustRequests, 0);

    for (const bool worked : {false, true}) {
        service.resetOutcome = worked;
        EXPECT_EQ(Accessibility::resetAndAsk(service, "id"), worked);
    }
    EXPECT_EQ(service.trustRequests, 2);
}

// Adds only the empty overrides needed to create a reader, so the test sees the base class's
// handling of attachment alone.
struct BareReader : AttachedEditorReader {
    BareReader(const host::Workspace& workspace, AppAttachment::Finder find)
        : AttachedEditorReader(EditorKind::rx, workspace, std::move(find)) {}
    std::optional<EditorSnapshot> read() override { return std::nullopt; }
    void forget() override {}
};

TEST(AttachedEditorReader, HoldsItsEditorUntilThatQuits) {
    testing::FakeWorkspace workspace;
    int searches = 0;
    BareReader reader(workspace, [&] {
        ++searches;
        return workspace.application("editor");
    });
    const auto first = workspace.launch({.bundleID = "editor", .launchDate = Date{5}});
    workspace.activate(first);
    EXPECT_FALSE(reader.isFrontmost()) << "only isRunning attaches";

    // The second call must use the held process, so the finder runs once for both.
    EXPECT_TRUE(reader.isRunning() && reader.isRunning());
    EXPECT_EQ(searches, 1);
    EXPECT_TRUE(reader.isFrontmost());
    EXPECT_EQ(reader.launchDate(), Date{5});

    // After the quit no process may be held, or the second launch would be taken for the first.
    // The second is never activated, so it isn't frontmost.
    workspace.quit(first);
    EXPECT_FALSE(reader.isRunning());
    EXPECT_FALSE(reader.processID());

    const auto second = workspace.launch({.bundleID = "editor"});
    EXPECT_TRUE(reader.isRunning());
    EXPECT_EQ(reader.processID(), second.pid);
    EXPECT_FALSE(reader.isFrontmost());
}

TEST(WindowList, LooksOnlyAtOneApplicationsOrdinaryWindows) {
    const TopLeftRect narrow{0, 0, 100, 900};
    const TopLeftRect square{5, 5, 300, 300};
    const TopLeftRect huge{0, 0, 1000, 1000};
    testing::FakeDesktop desktop;
    // Listed from front to back. The huge windows drop out, one for its layer and one for its
    // owner. The other two both cover 90,000 (100 × 900 and 300 × 300), so the tie goes to the one
    // in front.
    desktop.windows = {{.owner = 7, .bounds = huge, .layer = 3},
                       {.owner = 8, .bounds = huge},
                       {.owner = 7, .bounds = narrow},
                       {.owner = 7, .bounds = square}};
    EXPECT_EQ(WindowList::largest(desktop, 7), narrow) << "the front one of two with the same area";
    // This list also leaves out the window that is only 100 wide, which the search for the largest
    // accepts.
    EXPECT_EQ(WindowList::onScreen(desktop, 7), std::vector{square});
    EXPECT_FALSE(WindowList::largest(desktop, 9));
}

} // namespace
} // namespace qm
