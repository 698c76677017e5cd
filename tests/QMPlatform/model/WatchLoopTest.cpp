/*
 * Checks the watch loop's stopping and its timers with two small loops, one whose scan hangs and
 * one that schedules from a list. The first runs on a real scheduler, because stopping must return
 * while another thread is stuck in a scan. The second runs on manual time with a recorder that
 * notes each delay with its leeway.
 */
#include "QMPlatform/model/WatchLoop.h"

#include "tests/support/LeewayRecorder.h"
#include "tests/support/RealHost.h"
#include "tests/support/Waiting.h"

#include <gtest/gtest.h>

#include <future>

namespace qm::testing {
namespace {

/// Its scans hang, as on a dead drive, until the test lets them go.
class HangingLoop final : public WatchLoop {
public:
    explicit HangingLoop(host::Scheduler& scheduler) : WatchLoop(scheduler, "hanging") {}

    // Declared before the future below, which is taken from it during construction.
    std::promise<void> driveIsBack;
    std::atomic<int> scans = 0;
    std::atomic<bool> ended = false;

private:
    void begin() override { schedule(0); }
    std::vector<ConnectEvent> look() override {
        ++scans;
        // The limit keeps a failing test from hanging for good. Waiting doesn't use the future up,
        // so a further scan could wait on it too.
        drive.wait_for(std::chrono::seconds(20));
        return {SendStarted{}};
    }
    void expect(std::optional<ExpectedTabs>) override {}
    void end() override { ended = true; }

    std::future<void> drive = driveIsBack.get_future();
};

TEST(WatchLoop, StopsWithoutWaitingForAHungScanAndHearsNoMoreOfIt) {
    RealHost real;
    const auto loop = std::make_shared<HangingLoop>(real.scheduler);
    loop->start([](const ConnectEvent&) { FAIL() << "an event of the scan that was given up"; });
    ASSERT_TRUE(eventually([&] { return loop->scans == 1; }));
    loop->expectTabs(std::nullopt);

    loop->stop();
    // The end has to wait for the scan, which is still stuck; stopping must not.
    EXPECT_FALSE(loop->ended);

    loop->driveIsBack.set_value();
    bool drained = false;
    // Goes through the loop and then the main queue, behind whatever the freed scan posted, so a
    // stray event would have failed the test before this runs.
    loop->post([&] { real.scheduler.main().post([&] { drained = true; }); });
    ASSERT_TRUE(eventually([&] { return drained; }));
    EXPECT_TRUE(loop->ended);
    EXPECT_EQ(loop->scans, 1);
}

/// Times its scans by a list of delays.
class PacedLoop final : public WatchLoop {
public:
    PacedLoop(host::Scheduler& scheduler, std::vector<double> delays)
        : WatchLoop(scheduler, "paced"), delays(std::move(delays)) {}

private:
    void begin() override { look(); }
    // Each look sets up the next, until the list runs out.
    std::vector<ConnectEvent> look() override {
        if (next < delays.size())
            schedule(delays[next++]);
        return {};
    }
    void expect(std::optional<ExpectedTabs>) override {}
    void end() override {}

    std::vector<double> delays;
    std::size_t next = 0;
};

TEST(WatchLoop, LetsAWaitOfASecondOrMoreRunAQuarterOfASecondLate) {
    host::ManualScheduler time;
    LeewayRecorder recorder(time);
    // 0.999 and 1 sit on either side of the limit. The delays add up to 4.049 seconds, so
    // advancing by 5 reaches them all.
    const auto loop = std::make_shared<PacedLoop>(recorder, std::vector<double>{0.05, 0.999, 1, 2});
    loop->start([](const ConnectEvent&) {});
    time.advance(5);
    EXPECT_EQ(recorder.timers,
              (std::vector<std::pair<double, double>>{{0.05, 0.02}, {0.999, 0.02}, {1, 0.25}, {2, 0.25}}));
}

} // namespace
} // namespace qm::testing
