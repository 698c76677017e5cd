/*
 * Plays a movie by working out the current tick from a clock and having a `Source` on the movie's
 * own queue decode and scale the frame for it. Answers come back through request(): one that a
 * seek waits for goes to finishSeek(), while others pass through `ahead` until advance() hands
 * them to present(), which sees to the next. `Movie` holds what has to go when its file does. No
 * frame is requested until open() has delivered the facts.
 */
#include "QMHost/portable/media/FFmpegPlayer.h"

#include "QMHost/portable/media/BandThreads.h"
#include "QMHost/portable/media/FrameReader.h"
#include "QMHost/portable/media/FrameScaler.h"

namespace qm::host {

struct FFmpegPlayer::Rendered {
    /// Absent when the frame couldn't be made; the one before it then stays.
    std::optional<Picture> picture;
    TickSpan span;
    PixelSize viewport;
};

/// The part of a movie that belongs to its queue.
struct FFmpegPlayer::Source {
    std::unique_ptr<FrameReader> reader;
    FrameScaler scaler;
    /// The picture's bands are shared out as its frame's slices were.
    std::unique_ptr<BandThreads> bandThreads;

    MediaResult<Facts> open(const Path& file) {
        auto opened = FrameReader::open(file);
        if (!opened)
            return failWith(opened.error());
        reader = std::move(*opened);
        bandThreads = std::make_unique<BandThreads>(ffmpeg::lowLatencyThreads() - 1);
        return Facts{reader->duration(), turned(reader->displaySize())};
    }

    // Needs an open() that succeeded, which holds because frames are requested only once the facts
    // are there.
    Rendered render(Ticks time, Urgency urgency, PixelSize viewport) {
        const FrameReader::Found found = reader->frameAt(time, urgency);
        // The viewport is measured as the viewer sees it, but the scaler works on the unturned
        // frame. With one quarter turn, 1920 by 1080 is fitted as 1080 by 1920 and the result
        // swapped back.
        const PixelSize size = turned(fitted(turned(reader->displaySize()), viewport));
        const auto shareBands = [this](int count, const std::function<void(int)>& job) {
            if (reader->decodedAlone())
                FrameScaler::oneAfterAnother(count, job);
            else
                bandThreads->run(count, job);
        };
        std::optional<Picture> picture = found.frame ? scaler.scale(*found.frame, size, shareBands) : std::nullopt;
        if (picture)
            picture->quarterTurns = reader->quarterTurns();
        return {std::move(picture), found.span, viewport};
    }

    template <class AnySize>
    AnySize turned(AnySize size) const {
        return reader->quarterTurns() % 2 == 0 ? size : AnySize{size.height, size.width};
    }
};

struct FFmpegPlayer::Movie {
    std::shared_ptr<SerialQueue> queue;
    std::shared_ptr<Source> source = std::make_shared<Source>();
    /// Absent until it has opened.
    std::optional<Facts> facts;
    // Keeps requests to one at a time. Whatever changes meanwhile is picked up when the answer
    // arrives and the need is worked out again.
    bool awaitingFrame = false;

    /// Opening counts as a seek to the start that nobody waits for.
    bool seeking = true;
    Task seekDone;
    /// Tells the frames asked for before the latest seek from those after it.
    std::int64_t seekNumber = 0;

    Rendered shown;
    std::optional<Rendered> ahead;
    Timer aheadIsDue;
    Lifetime lifetime;

    explicit Movie(std::shared_ptr<SerialQueue> queue) : queue(std::move(queue)) {}
    /// Closing a file can hang like any other use of it.
    ~Movie() {
        // Empties the `Source` on the queue itself, rather than leaving that to whichever thread
        // drops the last pointer.
        queue->post([source = std::move(source)] { *source = {}; });
    }
};

FFmpegPlayer::FFmpegPlayer(Scheduler& scheduler, const Clock& clock) : scheduler(scheduler), clock(clock) {}

FFmpegPlayer::~FFmpegPlayer() {
    abandonSeek();
}

void FFmpegPlayer::load(const Path& file, std::function<void(const MediaError&)> onFailed) {
    unload();
    movie = std::make_unique<Movie>(scheduler.makeSerialQueue("Quillmar.player", Priority::userInteractive));
    scheduler.ask(
        *movie->queue, [source = movie->source, file] { return source->open(file); },
        movie->lifetime.guard([this, onFailed = std::move(onFailed)](const MediaResult<Facts>& facts) {
            if (!facts) {
                unload();
                return onFailed(facts.error());
            }
            movie->facts = *facts;
            advance();
        }));
}

void FFmpegPlayer::unload() {
    abandonSeek();
    movie.reset();
    setClock(0);
}

void FFmpegPlayer::seek(double seconds, Task done) {
    if (!movie)
        return scheduler.main().post(std::move(done));
    abandonSeek();
    // Read before the clock moves, since rate() is 0 at the end: a movie that has played out stays
    // paused after a seek back.
    rate_ = rate();
    setClock(ticksToSeconds(toTicks(seconds)));
    ++movie->seekNumber;

    // Inside the shown frame's span there is nothing to decode, and a frame ahead remains the
    // right one to follow.
    movie->seeking = !movie->shown.span.holds(toTicks(seconds));
    if (movie->seeking) {
        movie->seekDone = std::move(done);
        movie->ahead.reset();
    } else {
        scheduler.main().post(std::move(done));
    }
    advanceSoon();
}

void FFmpegPlayer::setRate(float rate) {
    // Banks the time played at the old rate first; otherwise the new rate would apply to the
    // stretch already played.
    setClock(time());
    rate_ = rate > 0 ? rate : 0;
    advanceSoon();
}

float FFmpegPlayer::rate() const {
    const bool ended = movie && movie->facts && time() >= ticksToSeconds(movie->facts->duration);
    return !movie || ended ? 0 : rate_;
}

double FFmpegPlayer::time() const {
    if (!movie || !movie->facts)
        return clockTime;
    // Time stands still during a seek, so it reads as the target until the frame is there.
    const double played = movie->seeking ? 0 : (clock.uptime() - clockUptime) * rate_;
    return std::min(clockTime + played, ticksToSeconds(movie->facts->duration));
}

std::optional<Size> FFmpegPlayer::presentationSize() const {
    return movie && movie->facts ? std::optional(movie->facts->size) : std::nullopt;
}

void FFmpegPlayer::setViewport(PixelSize size) {
    if (std::exchange(viewport, size) != size)
        advanceSoon();
}

void FFmpegPlayer::setWatched(bool isWatched) {
    if (std::exchange(watched, isWatched) != isWatched)
        advanceSoon();
}

const Picture* FFmpegPlayer::picture() const {
    return movie && movie->shown.picture ? &*movie->shown.picture : nullptr;
}

/// As advance(), for callers that mustn't be called back.
void FFmpegPlayer::advanceSoon() {
    if (!movie || !movie->facts)
        return;
    // advance() may present the frame and so call onPicture, hence the detour through the main
    // queue. A mere request calls nobody back.
    if (movie->ahead)
        movie->aheadIsDue = scheduler.main().after(0, [this] { advance(); });
    else
        requestWhatIsNeeded();
}

/// Shows the frame that was made ahead when its time has come, and sees to the next.
void FFmpegPlayer::advance() {
    movie->aheadIsDue.cancel();
    const Ticks now = tickToShow();
    if (!movie->ahead)
        return requestWhatIsNeeded();
    if (movie->ahead->span.start <= now)
        return present(*std::exchange(movie->ahead, std::nullopt));

    if (rate_ > 0) {
        // Movie time passes at the rate: a frame 0.5 s ahead is due in 0.25 s at rate 2.
        const double wait = (ticksToSeconds(movie->ahead->span.start) - time()) / rate_;
        movie->aheadIsDue = scheduler.main().after(wait, [this] { advance(); });
    } else if (movie->shown.viewport != viewport) {
        // While paused the frame ahead doesn't come due, so it gives way to the shown one in the
        // new size.
        movie->ahead.reset();
        requestWhatIsNeeded();
    }
}

void FFmpegPlayer::requestWhatIsNeeded() {
    const bool playing = rate_ > 0;
    // Unwatched playback requests nothing while its clock runs on, but a seek is still served so
    // that it can finish.
    if (movie->awaitingFrame || (playing && !watched && !movie->seeking))
        return;
    const Ticks now = tickToShow();
    const Rendered& shown = movie->shown;
    // While playing, a new viewport waits for the next frame; the shown one is made again only if
    // none follows.
    if (movie->seeking || !shown.span.holds(now))
        request(now, Urgency::now);
    else if (playing && shown.span.end < movie->facts->duration)
        request(shown.span.end, Urgency::ahead);
    else if (shown.viewport != viewport)
        request(now, Urgency::now);
}

void FFmpegPlayer::request(Ticks time, Urgency urgency) {
    movie->awaitingFrame = true;
    scheduler.ask(
        *movie->queue,
        [source = movie->source, time, urgency, size = viewport] { return source->render(time, urgency, size); },
        movie->lifetime.guard([this, seekNumber = movie->seekNumber](Rendered frame) {
            movie->awaitingFrame = false;
            // A seek came in between, so this frame may be for the wrong time; it is dropped and
            // the need worked out afresh.
            if (seekNumber != movie->seekNumber)
                return advance();
            if (movie->seeking)
                return finishSeek(std::move(frame));
            // A frame for the present moment comes this way too. Its span starts no later than the
            // time asked for, so advance() shows it at once.
            movie->ahead = std::move(frame);
            advance();
        }));
}

void FFmpegPlayer::finishSeek(Rendered frame) {
    movie->seeking = false;
    // Restarts the clock at the target, leaving out the wait: a seek to 10 s that took 0.3 s plays
    // on from 10, not 10.3.
    setClock(clockTime);
    // Taken out before present(), whose onPicture may start another seek or unload the movie.
    const Task done = std::exchange(movie->seekDone, nullptr);
    present(std::move(frame));
    if (done)
        done();
}

void FFmpegPlayer::present(Rendered frame) {
    const bool changed = frame.picture.has_value();
    if (!changed)
        frame.picture = std::move(movie->shown.picture);
    // The new span counts even without a picture, so a damaged stretch isn't requested over and
    // over.
    movie->shown = std::move(frame);
    requestWhatIsNeeded();
    if (changed && onPicture)
        onPicture();
}

void FFmpegPlayer::abandonSeek() {
    if (movie && movie->seekDone)
        scheduler.main().post(std::exchange(movie->seekDone, nullptr));
}

void FFmpegPlayer::setClock(double time) {
    clockTime = time;
    clockUptime = clock.uptime();
}

Ticks FFmpegPlayer::tickToShow() const {
    // Spans end before their `end`, so the last tick shown is one short of the duration and the
    // final frame stays up.
    return std::min(toTicks(time()), movie->facts->duration - 1);
}

} // namespace qm::host
