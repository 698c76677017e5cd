/*
 * Passes a drive's positions to Pro Tools and, after the drive, puts its picture back on its own
 * cursor. beginDrive gives out the send function; endDrive hands back at once, or leaves it to
 * finish() or a timer. The hand-back itself runs on the work queue. Line is shared, because send
 * functions and queued work hold on to it independently of this object, and its count of drives
 * tells an old hand-back that a newer drive has overtaken it.
 */
#include "Quillmar/engine/modes/ProToolsHandBack.h"

#include <fmt/core.h>

#include <atomic>
#include <mutex>

namespace qm {
namespace {

// In seconds; the reason logged by endDrive's timer spells out the 15, so change both.
constexpr double renderWait = 15;
constexpr double senderWait = 2;

/// One hand-back, as things stood when it was asked for.
struct Request {
    std::int64_t drive = 0;
    std::string reason;
    TimecodeMath tc;
    double sessionStartSeconds = 0;
};

} // namespace

/// The way to Pro Tools, which the senders' threads and the work queue share.
struct ProToolsHandBack::Line {
    Line(std::shared_ptr<ProToolsVideoReader> proTools, std::shared_ptr<EventLog> log)
        : proTools(std::move(proTools)), log(std::move(log)) {}

    Result<> send(std::int64_t microseconds) {
        const std::lock_guard lock(order);
        return proTools->updateVideo(microseconds).map_error([](const Error& error) { return error; });
    }

    bool isOvertaken(const Request& request) const { return request.drive != drives; }

    void handBack(const Request& request) {
        if (isOvertaken(request))
            return;
        // Read before the lock is taken, so that positions being sent don't wait for this query. A
        // drive may begin meanwhile, hence the second look at the count.
        const auto cursor = proTools->readCursorSample();
        const std::lock_guard lock(order);
        // If a drive begins just after this look, its first position waits for the lock and lands
        // after the hand-back's frame, so the newer one still wins.
        if (isOvertaken(request))
            return;
        const auto shown = cursor ? show(*cursor, request) : failWith<Error>(cursor.error());
        const std::string outcome =
            shown ? "· Pro Tools' picture on its own cursor, " + *shown
                  : fmt::format("failed · {} · Pro Tools' picture stays on the last frame sent until you click its "
                                "timeline",
                                shown.error().description);
        (*log)(fmt::format("PRO TOOLS VIDEO · hand-back ({}) {}", request.reason, outcome));
    }

    /// Gives the words for the frame that it moved the picture to.
    Result<std::string> show(std::int64_t cursor, const Request& request) const {
        const FrameRate rate = request.tc.rate;
        const auto frame =
            ProToolsVideo::handBackFrame(cursor, request.tc.sampleRate, request.sessionStartSeconds, rate);
        const auto microseconds = ProToolsVideo::microseconds(frame, rate);
        if (!microseconds)
            return fail(fmt::format("Pro Tools' cursor is out of range (sample {})", cursor));
        // The caller already holds the lock. Going through send() would lock the same std::mutex
        // twice on one thread, which is undefined.
        if (const auto sent = proTools->updateVideo(*microseconds); !sent)
            return failWith<Error>(sent.error());
        return fmt::format("{} (frame {})", Timecode::fromFrameIndex(frame, rate).text(rate.dropFrame), frame);
    }

    const std::shared_ptr<ProToolsVideoReader> proTools;
    const std::shared_ptr<EventLog> log;
    /// How many drives have begun.
    std::atomic<std::int64_t> drives = 0;
    /// Held over each position sent, so that a newer drive's can't slip in between a hand-back's look and its send.
    std::mutex order;
};

ProToolsHandBack::ProToolsHandBack(const EngineContext& context, const MappedSend& mapped,
                                   std::shared_ptr<ProToolsVideoReader> proTools)
    : context(context), mapped(mapped), line(std::make_shared<Line>(std::move(proTools), context.sharedLog)) {}

ProToolsHandBack::Send ProToolsHandBack::beginDrive() {
    ptVideoHandBack.cancel();
    awaitingRender.reset();
    // Raised before the send function is given out, so hand-backs still queued count as overtaken
    // before the new drive can send anything.
    ++line->drives;
    driving = true;
    settleWrites();
    return [line = line](std::int64_t microseconds) { return line->send(microseconds); };
}

void ProToolsHandBack::endDrive(ProToolsVideo::End end, Ended ended) {
    driving = false;
    if (!afterRender(end)) {
        handBack(rawValue(end), std::move(ended), waits(end));
        return;
    }
    // Writes stay on without a call to settleWrites: beginDrive switched them on, and a filled
    // awaitingRender is a reason to keep them so.
    awaitingRender = std::move(ended);
    ptVideoHandBack =
        context.mainQueue().after(renderWait, [this] { finish("sent back; no render seen within 15 s", false); });
}

void ProToolsHandBack::finish(std::string_view reason, bool wait) {
    ptVideoHandBack.cancel();
    // The exchange empties awaitingRender, so the timer and another caller can't both hand back
    // the same drive; with nothing waiting, this does nothing.
    if (auto ended = std::exchange(awaitingRender, std::nullopt))
        handBack(reason, std::move(*ended), wait);
}

void ProToolsHandBack::handBack(std::string_view reason, Ended ended, bool wait) {
    // Copies what the work needs, which then reads neither this object nor mapped from the other
    // queue.
    const Request request{.drive = line->drives,
                          .reason = std::string(reason),
                          .tc = mapped.tc,
                          .sessionStartSeconds = mapped.sessionStartSeconds};
    auto work = [line = line, request, ended = std::move(ended)] {
        // A position that the old sender still has under way could otherwise land after the
        // hand-back and move the picture off the cursor.
        ended.sender->waitUntilEnded(senderWait);
        line->handBack(request);
        // Asked again, because a drive may have begun during the hand-back; the window is then
        // left open.
        if (ended.closeWindow && !line->isOvertaken(request))
            ended.closeWindow();
    };
    if (wait) {
        context.work.runAndWait(std::move(work));
        settleWrites();
        return;
    }
    // A count and not a flag: with two hand-backs queued, the end of the first leaves 1, and
    // writes stay on for the second.
    ++queued;
    context.scheduler.ask(context.work, std::move(work), lifetime.guard([this] {
        --queued;
        settleWrites();
    }));
}

void ProToolsHandBack::settleWrites() {
    line->proTools->setWritesOn(driving || awaitingRender || queued > 0);
}

} // namespace qm
