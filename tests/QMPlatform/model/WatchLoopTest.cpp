#include "QMPlatform/model/WatchLoop.h"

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

    std::promise<void> driveIsBack;
    std::atomic<int> scans = 0;
    std::atomic<bool> ended = false;

private:
    void begin() override { schedule(0); }
    std::vector<ConnectEvent> look() override {
        ++scans;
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
    EXPECT_FALSE(loop->ended);

    loop->driveIsBack.set_value();
    bool drained = false;
    loop->post([&] { real.scheduler.main().post([&] { drained = true; }); });
    ASSERT_TRUE(eventually([&] { return drained; }));
    EXPECT_TRUE(loop->ended);
    EXPECT_EQ(loop->scans, 1);
}

} // namespace
} // namespace qm::testing
