/*
 * Asks either the system's probe or ffmpeg for a movie's duration, start timecode and picture
 * size, without blocking the caller. Both ways do their work off the main queue and bring the
 * result back to it, where a FirstAnswer shared with a timer calls `done` once: with the result,
 * or with nothing when the time limit comes first.
 */
#include "QMPlatform/proxies/MovieInfoProbe.h"

#include "QMCore/model/Timecode.h"
#include "QMCore/proxies/FFmpegOutput.h"
#include "QMCore/support/Unicode.h"

#include <cmath>
#include <memory>
#include <utility>

namespace qm::MovieInfoProbe {
namespace {

/// Passes on the first answer, or none when the time runs out before it. Belongs to the main queue.
class FirstAnswer {
public:
    static std::shared_ptr<FirstAnswer> within(host::TaskQueue& main, double seconds, Done done) {
        auto answer = std::make_shared<FirstAnswer>();
        answer->done = std::move(done);
        // The answer owns this timer, so a strong pointer here would make the two keep each other
        // alive.
        answer->limit = main.after(seconds, [late = std::weak_ptr(answer)] {
            if (const auto unanswered = late.lock())
                unanswered->give(std::nullopt);
        });
        return answer;
    }

    // The callback is taken out before it is called, so a later answer finds none and is dropped.
    // That happens when the work finishes after its time limit.
    void give(const std::optional<MovieInfo>& info) {
        limit.cancel();
        work.cancel();
        if (const Done waiting = std::exchange(done, nullptr))
            waiting(info);
    }

    /// Ended with the answer.
    Subscription work;

private:
    Done done;
    host::Timer limit;
};

std::optional<MovieInfo> infoOf(const std::optional<host::MovieFacts>& facts) {
    if (!facts || !facts->seconds)
        return std::nullopt;
    return MovieInfo{*facts->seconds, facts->timecode ? timecode(*facts->timecode) : std::nullopt,
                     facts->picture ? pictureSize(*facts->picture) : std::nullopt};
}

} // namespace

void askSystem(const ProxyServices& services, const Path& movie, Done done) {
    // The time limit doesn't stop the probe: it runs on in the background, and its late result is
    // ignored.
    services.scheduler.askInBackground(
        host::Priority::utility, [&probe = services.probe, movie] { return infoOf(probe.facts(movie)); },
        [answer = FirstAnswer::within(services.scheduler.main(), systemLimit, std::move(done))](
            const std::optional<MovieInfo>& info) { answer->give(info); });
}

void askFFmpeg(const ProxyServices& services, const Path& movie, const Path& ffmpeg, Done done) {
    host::TaskQueue& main = services.scheduler.main();
    const auto answer = FirstAnswer::within(main, ffmpegLimit, std::move(done));
    const auto description = std::make_shared<std::string>();
    // Without an output ffmpeg always ends with an error, so its status says nothing.
    const auto conclude = [&main, answer, description](host::ExitStatus) {
        // The exit handler may run on another thread, and the answer belongs to the main queue,
        // hence the post. A failed launch takes the same way with an empty description.
        main.post([answer, info = FFmpegDescription::movieInfo(repairedUtf8(*description))] { answer->give(info); });
    };
    const auto process = services.launcher.launch(
        {.program = ffmpeg, .arguments = {"-hide_banner", "-nostdin", "-i", movie.string()}},
        {.onErrorOutput = [description](std::string_view bytes) { *description += bytes; }, .onExit = conclude});
    // Once the time limit passes, cancelling this kills a program that is still running.
    if (process)
        answer->work = Subscription([running = *process] { running->kill(); });
    else
        conclude({});
}

std::optional<std::string> timecode(const host::TimecodeTrack& track) {
    const std::size_t length = track.wide ? 8 : 4;
    if (track.sample.size() < length || track.frameQuanta <= 0)
        return std::nullopt;
    std::uint64_t frameNumber = 0;
    // The sample is big-endian: 00 01 51 80 is frame 86400, an hour at 24 frames per second.
    // Without the cast, a byte from 0x80 on could be negative and overwrite the higher bits with
    // ones.
    for (const char byte : track.sample.substr(0, length))
        frameNumber = frameNumber << 8 | static_cast<unsigned char>(byte);
    // An eight-byte sample can exceed the signed range that the frame index needs.
    if (!std::in_range<std::int64_t>(frameNumber))
        return std::nullopt;
    const FrameRate rate{.nominal = track.frameQuanta, .pulled = track.dropFrame, .dropFrame = track.dropFrame};
    return Timecode::fromFrameIndex(static_cast<std::int64_t>(frameNumber), rate)
        .text(rate.dropPerMinute().has_value());
}

std::optional<Size> pictureSize(const host::PictureTrack& track) {
    // A shown size may carry a sign, as from a rotated or mirrored picture, so -1080×1920 counts
    // as 1080×1920.
    const Size size{std::abs(track.shownSize.width), std::abs(track.shownSize.height)};
    return size.width > 0 && size.height > 0 ? std::optional(size) : std::nullopt;
}

} // namespace qm::MovieInfoProbe
