/*
 * Joins the pacer to a paced thread. apply() hands actions to the pacer and wakes the thread,
 * whose step asks what is due, sends it and reports the answer back. The mutex guards the pacer
 * alone and is released around the callbacks, so a slow send doesn't hold up apply().
 */
#include "QMPlatform/video/ProToolsVideoSender.h"

#include "QMPlatform/video/ProToolsVideoPacer.h"

#include <mutex>

namespace qm {

/// What the thread works with, which may outlast the sender by one step.
struct ProToolsVideoSender::Shared {
    Shared(FrameRate rate, ProToolsVideo::Strategy strategy, Callbacks callbacks, host::Clock& clock)
        : callbacks(std::move(callbacks)), clock(clock), pacer(rate, strategy, clock) {}

    // The result is returned by value, so stats() gets a copy made under the lock.
    template <class Use>
    auto withPacer(Use use) {
        const std::lock_guard lock(mutex);
        return use(pacer);
    }

    std::optional<double> step() {
        refreshLog();
        const auto due = withPacer(std::mem_fn(&ProToolsVideoPacer::due));
        // Fixes the moment before the notes are handed over, so that the time they take comes off
        // the wait.
        const double decided = clock.uptime();
        for (const std::string& note : withPacer(std::mem_fn(&ProToolsVideoPacer::takeNotes)))
            callbacks.event(note);
        if (due.us) {
            send(*due.us);
            // Asks again at once; the spacing of the sends is the pacer's business.
            return 0;
        }
        return due.wait ? std::optional(approach(decided + *due.wait)) : std::nullopt;
    }

    void refreshLog() {
        if (!callbacks.openLog || !withPacer(std::mem_fn(&ProToolsVideoPacer::takeCheckLog)))
            return;
        if (auto log = callbacks.openLog())
            withPacer([&](ProToolsVideoPacer& locked) { locked.useLog(std::move(*log)); });
    }

    void send(std::int64_t us) {
        const double began = clock.uptime();
        const Result<> answer = callbacks.send(us);
        const double took = clock.uptime() - began;
        withPacer([&](ProToolsVideoPacer& locked) { locked.noteAnswer(answer, took); });
    }

    /// Most of a wait is one that an action can cut short; only the last of it is slept on the exact clock.
    double approach(double moment) {
        constexpr double longestSleep = 0.004;
        constexpr double margin = 0.003;
        // A wait of 10 ms is given to the timer as 7 ms; the step then asks again and sleeps the
        // last 3 ms here.
        if (const double wait = moment - clock.uptime(); wait > longestSleep)
            return wait - margin;
        clock.sleepUntil(moment);
        return 0;
    }

    const Callbacks callbacks;
    // Held by reference, so it must outlive the last step and not just the sender.
    host::Clock& clock;
    std::mutex mutex;
    ProToolsVideoPacer pacer;
};

ProToolsVideoSender::ProToolsVideoSender(FrameRate rate, ProToolsVideo::Strategy strategy, Callbacks callbacks,
                                         host::Scheduler& scheduler, host::Clock& clock)
    : rate(rate), strategy(strategy), shared(std::make_shared<Shared>(rate, strategy, std::move(callbacks), clock)),
      thread(scheduler, "Quillmar.ProToolsVideo", [shared = shared] { return shared->step(); }) {}

void ProToolsVideoSender::apply(const VideoSyncDrive::Actions& actions) {
    shared->withPacer([&](ProToolsVideoPacer& pacer) {
        // The whole batch goes in under one lock, so that no step sees half of it.
        for (const VideoSyncDrive::Action& action : actions)
            pacer.apply(action);
    });
    thread.wake();
}

void ProToolsVideoSender::clip(std::optional<FrameRange> frames) {
    shared->withPacer([&](ProToolsVideoPacer& pacer) { pacer.setClip(frames); });
}

void ProToolsVideoSender::shutdown() {
    // Emptied first, so that a step which has yet to ask finds nothing to send.
    shared->withPacer(std::mem_fn(&ProToolsVideoPacer::dropAll));
    thread.shutdown();
}

ProToolsVideoSender::Stats ProToolsVideoSender::stats() const {
    return shared->withPacer(std::mem_fn(&ProToolsVideoPacer::stats));
}

} // namespace qm
