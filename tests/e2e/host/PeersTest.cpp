/*
 * Runs small notes programs as peers on a staged host and checks what the workspace and
 * accessibility calls tell of them from start to end. The fixture inherits the stage, so a test
 * starts a peer with stage.start, commands it with tell, and reaches it from the other side
 * through an element made from its pid. Some tests go beneath that and open the peers' directory
 * themselves or play the peer on a socket pair. Expected failures are compared as error codes.
 */
#include "QMHost/linux/peers/PeerProtocol.h"
#include "tests/harness/StagedHost.h"
#include "tests/support/Waiting.h"

#include <gmock/gmock.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <future>

namespace qm::testing {
namespace {

using namespace host;
using ::testing::ElementsAre;
using ::testing::Field;
using ::testing::IsEmpty;

template <class T>
AXError errorOf(const AXResult<T>& result) {
    // A result that holds a value counts as success, so error() is asked for just when there is
    // one.
    return result ? axError::success : result.error();
}

struct Peers : ::testing::Test, StagedHost {
    template <class T>
    T read(const AXElement& element, std::string_view name) {
        return std::get<T>(accessibility.attribute(element, name).value());
    }
    // Needs just the pid, so tests can also make it for a peer that is suspended or killed.
    static AXElement applicationOf(const Peer& peer, double timeout = patience) {
        return AXElement::application(peer.pid(), timeout);
    }
    /// The Clear button and the list of notes.
    std::pair<AXElement, AXElement> controlsOf(const Peer& notes) {
        // Rests on the order of the window's children, button first and list second.
        const auto controls =
            read<std::vector<AXElement>>(read<AXElement>(applicationOf(notes), "AXMainWindow"), "AXChildren");
        return {controls.at(0), controls.at(1)};
    }
};

TEST_F(Peers, AreListedFromTheirAnnouncementToTheirEnd) {
    // Declared before the observer that fills it, so it is destroyed after it.
    std::vector<RunningApplication> ended;
    const auto observing = workspace.onTerminated([&](const RunningApplication& gone) { ended.push_back(gone); });
    Peer first = stage.start("notes");
    Peer second = stage.start("notes", {"--bundle-id", "com.example.Second", "--name", "Café Notes"});

    const std::vector<RunningApplication> running = workspace.runningApplications();
    ASSERT_THAT(running, ElementsAre(Field(&RunningApplication::pid, first.pid()),
                                     Field(&RunningApplication::pid, second.pid())));
    EXPECT_EQ(running[1].bundleID, "com.example.Second");
    EXPECT_EQ(running[1].name, "Café Notes");
    EXPECT_EQ(running[1].bundlePath, stage.places().root / "Applications/Notes.app");
    EXPECT_LE(running[1].launchDate.value(), real.clock.now());

    // The two checks after the kill don't wait: the peer must count as gone at once, even if its
    // report comes later.
    first.kill();
    EXPECT_FALSE(workspace.isRunning(running[0]));
    EXPECT_EQ(errorOf(accessibility.attribute(applicationOf(first), "AXRole")), axError::invalidElement);
    second.quit();
    ASSERT_TRUE(eventually([&] { return ended.size() == 2; }));
    EXPECT_EQ(ended, running);
    EXPECT_THAT(must(real.files.names(PeerFolder::location(stage.places()))), IsEmpty());

    first.restart();
    EXPECT_EQ(workspace.application("com.example.Notes").value().pid, first.pid());
}

TEST_F(Peers, TheirTreesAreReadHitTestedAndPressed) {
    Peer notes = stage.start("notes");
    notes.tell("add", "one", "two \"quoted\"\nlines \\ é", "three");
    const auto [clear, list] = controlsOf(notes);

    EXPECT_EQ(accessibility.childCount(list), 3);
    EXPECT_EQ(read<double>(list, "AXValue"), 3);
    // Asks for five children from index 1 of three and gets the two that exist, "two" and "three".
    const std::vector<AXElement> range = accessibility.children(list, 1, 5).value();
    ASSERT_EQ(range.size(), 2U);
    EXPECT_EQ(range[0].timeout, patience);
    EXPECT_EQ(read<std::string>(range[0], "AXValue"), "two \"quoted\"\nlines \\ é");
    // Results keep the order of the request, and the element that doesn't exist spoils just its
    // own place.
    const auto together = accessibility.attributeOfEach({range[1], list.reaching(9999), list}, "AXValue");
    ASSERT_EQ(together.size(), 3U);
    EXPECT_EQ(together[0], AXValue(std::string("three")));
    EXPECT_EQ(errorOf(together[1]), axError::invalidElement);
    EXPECT_EQ(together[2], AXValue(3.0));
    EXPECT_EQ(errorOf(accessibility.attribute(list, "AXTitle")), axError::attributeUnsupported);
    EXPECT_EQ(errorOf(accessibility.press(list)), axError::actionUnsupported);
    EXPECT_EQ(errorOf(accessibility.elementAt(applicationOf(notes), {-5, -5})), axError::noValue);

    const ShownWindow window = stage.screen().waitForWindow({.owner = notes.pid()});
    // Tried again until the window on screen and the peer agree on where the button is.
    EXPECT_TRUE(eventually([&, clear = clear] {
        const auto corner = read<TopLeftPoint>(clear, "AXPosition");
        const TopLeftPoint middle{corner.x + read<Size>(clear, "AXSize").width / 2, corner.y + 2};
        return window.content.contains(middle) && accessibility.elementAt(applicationOf(notes), middle) == clear;
    }));

    EXPECT_TRUE(accessibility.press(clear));
    EXPECT_EQ(notes.number("count"), 0);
    notes.tell("add new new new");
    // New notes don't revive the elements of cleared ones, while the list stays the same element.
    EXPECT_EQ(errorOf(accessibility.attribute(range[0], "AXValue")), axError::invalidElement);
    EXPECT_EQ(controlsOf(notes).second, list);
}

TEST_F(Peers, AStoppedOneCostsATimeOutPerMessageAndItsLateAnswersAreDropped) {
    Peer notes = stage.start("notes");
    const AXElement hasty = applicationOf(notes, 0.25);
    notes.suspend();
    // Each message waits out its own 0.25 s, even after earlier ones have failed.
    for (int message = 0; message < 3; ++message) {
        const double start = real.clock.uptime();
        EXPECT_EQ(errorOf(accessibility.attribute(hasty, "AXRole")), axError::cannotComplete);
        EXPECT_GE(real.clock.uptime() - start, 0.25);
    }
    notes.resume();
    EXPECT_EQ(read<std::string>(applicationOf(notes), "AXTitle"), "Notes");
    // Three role requests that timed out and the title request make four, so the late answers
    // belonged to messages that did arrive.
    EXPECT_EQ(notes.number("messages"), 4);
}

TEST_F(Peers, AWaitForOneHoldsUpNothingElse) {
    Peer hung = stage.start("notes");
    Peer other = stage.start("notes", {"--name", "Other"});
    hung.suspend();
    // Waits on the hung peer with the long time-out while the checks below go on.
    auto waiting =
        std::async(std::launch::async, [&] { return accessibility.attribute(applicationOf(hung), "AXRole"); });

    EXPECT_EQ(errorOf(accessibility.attribute(applicationOf(hung, 0.25), "AXRole")), axError::cannotComplete);
    EXPECT_EQ(read<std::string>(applicationOf(other), "AXTitle"), "Other");
    const auto startedLater = must(PeerDirectory::open(stage.places(), real.files, real.scheduler.main()));
    EXPECT_EQ(startedLater->applications().size(), 2U);
    EXPECT_EQ(workspace.runningApplications(), startedLater->applications());
    // Still waiting, which proves that the checks above ran during the wait and not after it.
    EXPECT_EQ(waiting.wait_for(std::chrono::seconds(0)), std::future_status::timeout);

    hung.kill();
    EXPECT_FALSE(waiting.get());
}

TEST_F(Peers, OddAnswersAreErrorsAndSpoilNothing) {
    std::array<int, 2> ends{};
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, ends.data()), 0);
    Descriptor peer(ends[1]);
    PeerChannel channel({Descriptor(ends[0])}, real.clock);
    // The answers are written before the request goes out, which works because requests are
    // numbered 1, 2, 3 and so on.
    const auto exchange = [&](std::string_view answers) {
        must(peer.writeAll(answers));
        return channel.exchange({Json()}, real.clock.uptime() + 0.05).at(0)["value"];
    };
    // Lines that are no JSON, no object or have another id are skipped until id 1 comes.
    EXPECT_EQ(exchange("no JSON\n[]\n{\"id\":7,\"value\":7}\n{\"id\":1,\"value\":1}\n"), Json(1));
    EXPECT_EQ(exchange("{\"id\":2,\"val"), Json());
    // Completes the answer to request 2, which has timed out by now and is dropped, and then
    // answers request 3.
    EXPECT_EQ(exchange("ue\":2}\n{\"id\":3,\"value\":3}\n"), Json(3));
    // The next three requests get ids 4, 5 and 6. Id 6 comes out of order, 3 is stale and 5 never
    // comes, so the middle result is null.
    must(peer.writeAll("{\"id\":6,\"value\":6}\n{\"id\":3,\"value\":3}\n{\"id\":4,\"value\":4}\n"));
    const std::vector<Json> several = channel.exchange(std::vector<Json>(3), real.clock.uptime() + 0.05);
    EXPECT_EQ(several.at(0)["value"], Json(4));
    EXPECT_TRUE(several.at(1).isNull());
    EXPECT_EQ(several.at(2)["value"], Json(6));
    peer.close();
    EXPECT_TRUE(channel.exchange({Json()}, real.clock.uptime() + patience).at(0).isNull());
    EXPECT_TRUE(channel.isBroken());

    // One wrong member is enough to refuse a whole list, as in the last case.
    for (const char* odd : {"[1]", "{}", R"({"x":1})", R"({"element":-1})", R"({"elements":[1,"2"]})"})
        EXPECT_FALSE(PeerProtocol::decoded(must(Json::parse(odd)), {})) << odd;
}

TEST_F(Peers, AFolderThatOthersCanReachIsRefused) {
    chmod(PeerFolder::location(stage.places()).c_str(), 0755);
    EXPECT_FALSE(PeerDirectory::open(stage.places(), real.files, real.scheduler.main()));
    EXPECT_THROW(stage.start("notes"), std::runtime_error);
}

TEST_F(Peers, TrustIsRevokedAskedForAndReset) {
    Peer notes = stage.start("notes");
    EXPECT_TRUE(accessibility.requestTrust());

    stage.setTrusted(false);
    EXPECT_EQ(errorOf(accessibility.attribute(applicationOf(notes), "AXRole")), axError::apiDisabled);
    EXPECT_FALSE(accessibility.requestTrust());
    // The request returned false but left a dialog, which must be active for Return to reach it.
    stage.user().activate(stage.screen().waitForWindow({.title = "Accessibility Access"}).number);
    stage.user().key("Return");
    EXPECT_TRUE(eventually([&] { return accessibility.isTrusted(); }));
    EXPECT_TRUE(accessibility.attribute(applicationOf(notes), "AXRole"));

    stage.setTrusted(false);
    EXPECT_EQ(accessibility.resetTrust(QuillmarApp::bundleID), true);
    EXPECT_TRUE(accessibility.isTrusted());
}

} // namespace
} // namespace qm::testing
