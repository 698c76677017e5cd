// How late the two senders reach their sinks, beside the best that the machine can do: a thread that does nothing but
// sleep until each moment. All three run at once, so that they meet the same load.

#include "QMCore/support/Numbers.h"
#include "QMPlatform/video/ProToolsVideoSender.h"
#include "QMPlatform/video/VideoSyncSender.h"
#include "bench/common/Figures.h"
#include "tests/support/RealHost.h"

#include <fmt/core.h>

#include <mutex>

namespace {

using namespace qm;

// Seconds of the timeline that the reference loop in main walks through before the senders are
// shut down. At 25 frames a second and four quarters a frame, that is about 3000 reference
// samples.
constexpr double duration = 30;
constexpr FrameRate rate = FrameRate::fps25;

/// Milliseconds, in the order they were measured.
class Lateness {
public:
    explicit Lateness(const host::Clock& clock) : clock(clock) {}

    // The clock is read before the lock is taken, so that waiting for the mutex doesn't count as
    // lateness. A moment due at 10.000 s that comes at 10.002 s adds 2 ms; an early one adds a
    // negative number.
    void arrived(double due) {
        const double late = (clock.uptime() - due) * 1000;
        const std::lock_guard lock(mutex);
        samples.push_back(late);
    }

    double p95() const { return bench::percentile(all(), 0.95); }

    // Drift is the median of the last sixth less that of the first, so it shows whether a sender
    // falls further behind as it runs: of 3000 samples, 500 at each end. It needs at least six
    // samples, or both ranges are empty.
    void report(std::string_view name) const {
        const std::vector<double> late = all();
        const auto sixth = std::ssize(late) / 6;
        const double drift =
            bench::median({late.end() - sixth, late.end()}) - bench::median({late.begin(), late.begin() + sixth});
        bench::report(fmt::format("pacing.{}.median", name), bench::median(late), "ms");
        bench::report(fmt::format("pacing.{}.p95", name), p95(), "ms");
        bench::report(fmt::format("pacing.{}.drift", name), drift, "ms");
    }

private:
    // Gives a copy made under the lock, so that the statistics work on a fixed set while another
    // thread may still add samples.
    std::vector<double> all() const {
        const std::lock_guard lock(mutex);
        return samples;
    }

    // Held by reference, so the clock has to outlive this object.
    const host::Clock& clock;
    mutable std::mutex mutex;
    std::vector<double> samples;
};

class TimecodeSink final : public VideoSyncSink {
public:
    TimecodeSink(VideoSyncClock running, const host::Clock& clock) : lateness(clock), running(running), clock(clock) {}

    bool send(std::string_view bytes, VideoSyncPort) override {
        // A quarter frame message is two bytes, a status and a data byte. Messages of another
        // length are accepted but not measured.
        if (bytes.size() != 2)
            return true;
        // The piece's number says which of the last eight quarter frames this is.
        const std::int64_t present = roundedInt(running.quarters(clock.uptime()));
        // Steps back from the present quarter to the nearest one whose number modulo 8 is the
        // piece. At quarter 1003, piece 2 gives 1003 - floorModulo(1001, 8) = 1002. Lateness of up
        // to seven quarters is thus told correctly, and rounding the present keeps a message that
        // is less than half a quarter early on its own quarter.
        lateness.arrived(running.timeOfQuarter(present - floorModulo(present - (bytes[1] >> 4), 8)));
        return true;
    }

    Lateness lateness;

private:
    const VideoSyncClock running;
    const host::Clock& clock;
};

} // namespace

int main() {
    testing::RealHost machine;
    host::Clock& clock = machine.clock;
    const auto running = VideoSyncClock::startingAt(rate, 3600, clock.uptime());

    const auto proTools = std::make_shared<Lateness>(clock);
    const auto updateVideo = [proTools, running](std::int64_t microseconds) {
        // Turns the position back into the frame it names, whose due time is that of its first
        // quarter less the sender's lead. At 25 frames a second, 3'600'040'000 µs is frame 90001,
        // so quarter 360004.
        const std::int64_t frame = frameAtSeconds(static_cast<double>(microseconds) / 1e6, rate);
        proTools->arrived(running.timeOfQuarter(4 * frame) - ProToolsVideo::lead);
        return Result<>();
    };
    ProToolsVideoSender videoSender(rate, ProToolsVideo::Strategy::perFrame, {.send = updateVideo}, machine.scheduler,
                                    clock);
    const auto timecode = std::make_shared<TimecodeSink>(running, clock);
    VideoSyncSender timecodeSender(rate, timecode, machine.scheduler, clock);
    // Both senders get the same running clock that the sinks and the reference loop compute their
    // due times from, so the three sets of samples can be compared.
    videoSender.apply({VideoSyncDrive::Run{running}});
    timecodeSender.apply({VideoSyncDrive::Run{running}});

    Lateness reference(clock);
    host::setUpThread("reference", host::Priority::userInteractive);
    for (auto quarter = running.firstQuarter(); running.timeOfQuarter(quarter) < running.wall0 + duration; ++quarter) {
        // Between the senders' moments, so that it doesn't share their wake-ups.
        const double due = running.timeOfQuarter(quarter) + rate.frameSeconds() / 8;
        clock.sleepUntil(due);
        reference.arrived(due);
    }
    // The senders are shut down before the figures are read, since report copies the samples more
    // than once and its figures should speak of the same set.
    videoSender.shutdown();
    timecodeSender.shutdown();

    proTools->report("protools");
    timecode->lateness.report("timecode");
    reference.report("reference");
    // The worse of the two senders less what the machine itself costs: 1.4 ms and 0.9 ms beside a
    // reference of 0.3 ms give 1.1 ms.
    bench::report("pacing.excess_p95", std::max(proTools->p95(), timecode->lateness.p95()) - reference.p95(), "ms");
}
