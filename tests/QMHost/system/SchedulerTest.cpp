/*
 * Checks when and in what order scheduled work runs. The scheduler moved by hand gives exact
 * orders without waiting, and the agenda shows the choice of wake-up times by itself. The Qt
 * scheduler runs against the real clock, on its main queue and on serial queues, so those tests
 * check bounds and counts instead of exact times.
 */
#include "QMHost/Agenda.h"
#include "QMHost/manual/ManualScheduler.h"
#include "tests/support/RealHost.h"
#include "tests/support/Waiting.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>

namespace qm::testing {
namespace {

using host::Priority;

TEST(ManualScheduler, RunsWorkInTheOrderItFallsDue) {
    host::ManualScheduler time;
    const auto work = time.makeSerialQueue("work", Priority::utility);
    std::string order;
    const host::Timer beat = time.main().every(0.4, [&] { order += 'b'; });
    time.main().postAfter(1, [&] { order += 'l'; });
    host::Timer cancelled = time.main().after(0.5, [&] { order += 'x'; });
    time.ask(
        *work, [] { return 'w'; }, [&](char result) { order += result; });
    cancelled.cancel();
    EXPECT_EQ(order, "");

    for (int step = 0; step < 10; ++step)
        time.advance(0.1);
    // The work's answer comes first, then the beats at 0.4 and 0.8, then the work due at 1. Added
    // as doubles, ten steps of 0.1 stay just below 1, and that work must run all the same.
    EXPECT_EQ(order, "wbbl");

    time.hold("work", true);
    work->post([&] { order += '1'; });
    time.runUntilIdle();
    EXPECT_EQ(order, "wbbl");
    // Waiting runs the held queue's earlier work first, so the order stays as posted.
    work->runAndWait([&] { order += '2'; });
    EXPECT_EQ(order, "wbbl12");
}

TEST(Agenda, WakesOnceForTimersThatTheirLeewaysLetMeet) {
    const auto wake = [](const std::vector<std::pair<double, double>>& timers) {
        const auto agenda = std::make_shared<host::Agenda>();
        std::vector<host::Timer> kept;
        for (const auto& [due, leeway] : timers)
            kept.push_back(agenda->addTimer(due, std::nullopt, leeway, [] {}));
        // The wake-up is the latest due time that isn't past the earliest end of a leeway. For 1
        // to 1.25, 1.2 to 1.22 and 1.25 sharp, the earliest end is 1.22, so 1.2 serves the first
        // two and the third needs another.
        return agenda->wakeAt();
    };
    EXPECT_EQ(wake({}), std::nullopt);
    EXPECT_EQ(wake({{1, 0.25}}), 1) << "alone, on time";
    EXPECT_EQ(wake({{1, 0}, {1.1, 0.25}}), 1);
    EXPECT_EQ(wake({{1, 0.25}, {1.1, 0}, {1.2, 0.25}}), 1.1);
    EXPECT_EQ(wake({{1, 0.25}, {1.2, 0.02}, {1.25, 0}}), 1.2);
    EXPECT_EQ(wake({{1, 0.25}, {1.3, 0}}), 1);
}

TEST(QtScheduler, DelayedWorkNeverRunsEarly) {
    RealHost real;
    std::atomic<int> ran = 0;
    const auto serial = real.scheduler.makeSerialQueue("work", Priority::userInitiated);
    for (host::TaskQueue* queue : {&real.scheduler.main(), static_cast<host::TaskQueue*>(serial.get())}) {
        for (int i = 0; i < 20; ++i) {
            // These delays, from 0 to 24.7 milliseconds, are mostly not whole milliseconds, so a
            // timer that rounds down would run early.
            const double delay = i * 0.0013;
            queue
                ->after(delay, i % 2 * 0.02,
                        [&, due = real.clock.uptime() + delay] {
                            EXPECT_GE(real.clock.uptime(), due);
                            ++ran;
                        })
                .detach();
        }
    }
    EXPECT_TRUE(eventually([&] { return ran == 40; }));
}

TEST(QtScheduler, RunsATimerWithinItsLeewayAlongWithTheNextOne) {
    RealHost real;
    std::atomic<int> ran = 0;
    const auto serial = real.scheduler.makeSerialQueue("work", Priority::userInitiated);
    for (host::TaskQueue* queue : {&real.scheduler.main(), static_cast<host::TaskQueue*>(serial.get())}) {
        // The second timer is due at 0.05 but may wait until 1.05, so it should share the wake-up
        // at 0.1. Taken before either is scheduled, this time is never later than that wake-up.
        const double onTime = real.clock.uptime() + 0.1;
        queue->postAfter(0.1, [&] { ++ran; });
        queue
            ->after(0.05, 1,
                    [&, onTime] {
                        EXPECT_GE(real.clock.uptime(), onTime) << "ran on a wake-up of its own";
                        ++ran;
                    })
            .detach();
    }
    EXPECT_TRUE(eventually([&] { return ran == 4; }));
}

TEST(QtScheduler, TheMainQueueRunsUnderAnAlertWithoutReenteringATimer) {
    RealHost real;
    int depth = 0;
    int otherBeats = 0;
    bool closed = false;
    const host::Timer other = real.scheduler.main().every(0.001, [&] { ++otherBeats; });
    host::Timer alert = real.scheduler.main().every(0.001, [&] {
        // The depth is never lowered, so a second run fails here whether it is nested or comes
        // later.
        EXPECT_EQ(++depth, 1);
        // Waits inside the timer's own callback, as an alert does, while the other timer has to go
        // on beating.
        EXPECT_TRUE(eventually([&, until = otherBeats + 5] { return otherBeats >= until; }));
        alert.cancel();
        closed = true;
    });
    EXPECT_TRUE(eventually([&] { return closed; }));
}

TEST(QtScheduler, LettingGoOfAHungQueueNeitherBlocksNorLosesItsTasks) {
    RealHost real;
    std::promise<void> drive;
    std::atomic<bool> finished = false;
    auto queue = real.scheduler.makeSerialQueue("work", Priority::utility);
    queue->post([answer = drive.get_future().share()] { answer.wait(); });
    queue->postAfter(0, [] { ADD_FAILURE() << "a timer outlived its queue"; });
    queue->post([&] { finished = true; });
    // The first task still blocks the queue here. If letting go waited for it, the line that frees
    // it would never be reached.
    queue.reset();
    drive.set_value();
    EXPECT_TRUE(eventually([&] { return finished.load(); }));
}

} // namespace
} // namespace qm::testing
