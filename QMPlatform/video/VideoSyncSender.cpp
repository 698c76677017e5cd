/*
 * Sends MIDI timecode that follows a clock. apply() carries out actions on the caller's thread,
 * while a paced thread calls step() for the quarter frames. The two meet in a Stream, whose mutex
 * guards the clock, the next quarter and the count. A set clock means running, and stop() clears
 * it.
 */
#include "QMPlatform/video/VideoSyncSender.h"

#include "QMCore/support/Numbers.h"
#include "QMCore/support/Variant.h"
#include "QMCore/video/MIDITimecode.h"

#include <cmath>
#include <mutex>

namespace qm {

/// The quarter frames, shared with the thread. Nothing is sent under its lock.
class VideoSyncSender::Stream {
public:
    Stream(std::shared_ptr<VideoSyncSink> sink, const host::Clock& time) : sink(std::move(sink)), time(time) {}

    /// A message that fails isn't sent again: the next one says the same, only later.
    void send(const std::optional<std::string>& message, VideoSyncPort port) {
        if (message)
            sink->send(*message, port);
    }

    // The full frame goes out before the clock is set, so from a stopped stream no quarter frame
    // can get ahead of it.
    void run(const VideoSyncClock& started) {
        send(MIDITimecode::fullFrame(started.startFrame(), started.rate), VideoSyncPort::timecode);
        const std::lock_guard lock(mutex);
        clock = started;
        next = started.firstQuarter();
    }

    // The next quarter keeps its number under the new clock. Without a clock nothing happens, so a
    // retime after a stop can't start the stream again.
    void retime(const VideoSyncClock& retimed) {
        const std::lock_guard lock(mutex);
        if (clock)
            clock = retimed;
    }

    void stop() {
        const std::lock_guard lock(mutex);
        clock.reset();
    }

    std::int64_t quartersSent() const {
        const std::lock_guard lock(mutex);
        return sent;
    }

    // Gives the seconds until the next quarter, 0 to be called again at once, or nothing while
    // stopped.
    std::optional<double> step() {
        constexpr double mostCatchingUp = 0.1;
        std::unique_lock lock(mutex);
        if (!clock)
            return std::nullopt;
        const double now = time.uptime();
        const double due = clock->timeOfQuarter(next);
        if (due > now)
            return due - now;
        // Quarters that are a little late go out back to back: at 25 frames a second, 0.1 s is ten
        // of them. Beyond that they are dropped: with the clock at quarter 812.3, the next is 813.
        if (now - due > mostCatchingUp) {
            next = saturatingInt(std::ceil(clock->quarters(now)));
            return 0;
        }
        const auto message = MIDITimecode::quarterFrame(next, clock->rate);
        next = saturatingAdd(next, 1);
        ++sent;
        // A slow sink would otherwise hold up apply(), which needs this lock.
        lock.unlock();
        send(message, VideoSyncPort::timecode);
        return 0;
    }

private:
    const std::shared_ptr<VideoSyncSink> sink;
    const host::Clock& time;

    mutable std::mutex mutex;
    std::optional<VideoSyncClock> clock;
    std::int64_t next = 0;
    std::int64_t sent = 0;
};

VideoSyncSender::VideoSyncSender(FrameRate rate, std::shared_ptr<VideoSyncSink> sink, host::Scheduler& scheduler,
                                 const host::Clock& clock)
    : rate(rate), stream(std::make_shared<Stream>(std::move(sink), clock)),
      thread(scheduler, "Quillmar.VideoSync.timecode", [stream = stream] { return stream->step(); }) {}

void VideoSyncSender::apply(const VideoSyncDrive::Actions& actions) {
    for (const VideoSyncDrive::Action& action : actions) {
        match(
            action,
            [&](VideoSyncDrive::Locate locate) {
                stream->send(MIDITimecode::locate(locate.frame, rate), VideoSyncPort::machineControl);
            },
            [&](const VideoSyncDrive::Run& run) { stream->run(run.clock); },
            [&](const VideoSyncDrive::Retime& retime) { stream->retime(retime.clock); },
            [&](VideoSyncDrive::Stop) { stream->stop(); });
    }
    // The thread may be waiting for a moment reckoned from the old clock, or have had no clock at
    // all.
    if (!actions.empty())
        thread.wake();
}

std::int64_t VideoSyncSender::quartersSent() const {
    return stream->quartersSent();
}

} // namespace qm
