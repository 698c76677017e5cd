#include "QMCore/proxies/MovieFileShape.h"
#include "QMCore/proxies/ProxyFailure.h"
#include "QMCore/support/Collections.h"
#include "QMCore/support/Posix.h"
#include "QMCore/support/Text.h"
#include "QMPlatform/model/FileByteSource.h"
#include "QMPlatform/proxies/AVProxyMaker.h"
#include "QMPlatform/proxies/FFmpegProxyMaker.h"
#include "QMPlatform/proxies/ProxyFolderCheck.h"
#include "QMPlatform/proxies/ProxyJobControl.h"
#include "QMPlatform/proxies/ProxyManager.h"

#include <fmt/core.h>

#include <cmath>

// A job's steps. Each starts on the main queue, does what may block in the background, and hands on to the next.
namespace qm {
namespace {

AVProxyMaker systemMaker(const ProxyServices& services) {
    return {services.files, services.probe, services.transcoder};
}

/// What the source says of its picture, before the job starts.
struct SourcePicture {
    std::optional<std::string> undecodableCodec;
    bool timelineStartsAtZero = false;
    /// Of a file that this Mac doesn't open as a movie with a picture, when its bytes can be read.
    std::optional<MovieFileShape::Shape> shape = std::nullopt;
    /// What the file is, when it plainly has no picture to convert on either road.
    std::optional<std::string> unfit = std::nullopt;
};

SourcePicture withoutPicture(const ProxyServices& services, const Path& movie) {
    SourcePicture source{AVProxyMaker::noPictureTrack};
    // A folder, a package among them, is no movie file, whatever its name.
    if (services.files.isFolder(movie)) {
        source.unfit = ProxyFailure::notAMovie;
        return source;
    }
    const auto file = FileByteSource::open(movie, services.files);
    if (file)
        source.shape = MovieFileShape::of(*file);
    // Gone, or refused, since it was planned: neither road can read it.
    else if ((source.unfit = ProxyFailure::unreadableMovie(file.error().posix.value_or(posix::inputOutput))))
        return source;
    if (source.shape == MovieFileShape::Shape::empty)
        source.unfit = ProxyFailure::emptyFile;
    else if (services.probe.facts(movie))
        source.unfit = ProxyFailure::noPicture;
    else if (source.shape == MovieFileShape::Shape::quickTimeWithoutIndex)
        source.unfit = ProxyFailure::indexMissing;
    return source;
}

bool isWholeMovie(host::MovieProbe& probe, const Path& file) {
    const auto facts = probe.facts(file);
    return facts && facts->seconds && facts->picture;
}

ProxyFailure::Frames framesOf(const host::PictureFrames& frames) {
    return {frames.count, frames.start, frames.end};
}

/// How the proxy falls short of what its source shows: as many frames, over the same span to within half a frame. A
/// source that this Mac can't read through is taken at the maker's word.
std::optional<std::string> shortOfItsSource(host::MovieProbe& probe, const Path& proxy, const Path& source) {
    const auto wanted = probe.pictureFrames(source);
    const auto made = wanted ? probe.pictureFrames(proxy) : std::nullopt;
    if (!made || wanted->count <= 0)
        return std::nullopt;
    const double slack = (wanted->end - wanted->start) / static_cast<double>(wanted->count) / 2;
    if (made->count == wanted->count && std::abs(made->start - wanted->start) <= slack &&
        std::abs(made->end - wanted->end) <= slack)
        return std::nullopt;
    return ProxyFailure::unlikeItsMovie(framesOf(*made), framesOf(*wanted));
}

/// Why the maker's own file didn't become the proxy.
std::optional<std::string> notInPlace(const ProxyServices& services, const ProxyPlan& plan, const Result<>& made) {
    if (!made)
        return made.error().description;
    if (services.files.exists(plan.partial)) {
        // A maker can end well with a file that was cut short under it, on a volume that other Macs write to as well.
        if (!isWholeMovie(services.probe, plan.partial))
            return ProxyFailure::notMoved;
        // Or with one that hides frames of its source, or one of a source that was still being written.
        if (auto shortfall = shortOfItsSource(services.probe, plan.partial, plan.movie))
            return shortfall;
    }
    // One that is gone can't be moved.
    if (!services.files.move(plan.partial, plan.output))
        return ProxyFailure::notMoved;
    return std::nullopt;
}

ProxyManager::JobState putInPlace(const ProxyServices& services, const ProxyPlan& plan, const Result<>& made,
                                  bool shared) {
    host::FileSystem& files = services.files;
    if (const auto failure = notInPlace(services, plan, made)) {
        files.remove(plan.partial);
        return ProxyManager::Failed{*failure};
    }
    const Path folder = plan.output.parent();
    const auto neighbours = mapped(files.names(folder).value_or(std::vector<std::string>{}),
                                   [&](const std::string& name) { return folder / name; });
    for (const Path& older : ProxyManager::replaced(plan, neighbours, shared))
        files.remove(older);
    return ProxyManager::Done{plan.output};
}

} // namespace

void ProxyManager::make(const ProxyPlan& plan, std::optional<std::int64_t> estimate, std::int64_t height,
                        const std::string& startTimecode, const OnUpdate& onUpdate) {
    if (isBusy())
        return;
    failureDetail_.reset();
    const Path target = plan.output.parent();
    makeFolder(target);
    const std::int64_t free = ProxyFolderCheck::freeBytes(services.files, target, services.home);
    if (const auto problem = ProxyCache::roomProblem(estimate, free)) {
        onUpdate(Failed{ProxyFailure::noRoom(*problem)});
        return;
    }

    const auto onProgress = [onUpdate](std::optional<double> fraction) { onUpdate(Running{fraction}); };
    job = std::make_shared<ProxyJobControl>(services, target, lifetime.guard(onProgress));
    jobPlan = plan.madeBy(maker);
    // Whatever place put a folder in use, another Mac may be making the same proxy there: only this Mac's cache is
    // its own.
    jobFolderIsShared = target != homeFolder_;
    onJobUpdate = onUpdate;
    onUpdate(Running{});

    services.scheduler.askInBackground(
        host::Priority::utility,
        [services = services, movie = plan.movie] {
            const auto codec = systemMaker(services).undecodableCodec(movie);
            SourcePicture source =
                codec == AVProxyMaker::noPictureTrack ? withoutPicture(services, movie) : SourcePicture{codec};
            // Only the ffmpeg program's road asks where the movie's time 0 is.
            if (source.undecodableCodec && !source.unfit) {
                const auto facts = services.probe.facts(movie);
                source.timelineStartsAtZero = facts && facts->timelineStartsAtZero;
            }
            return source;
        },
        lifetime.guard([this, height, startTimecode](const SourcePicture& source) {
            if (job->shouldStop())
                endJob(Failed{ProxyFailure::stopped});
            else if (source.unfit)
                endJob(Failed{*source.unfit});
            else if (source.undecodableCodec)
                handOver(*source.undecodableCodec, source.shape,
                         {.timelineStartsAtZero = source.timelineStartsAtZero, .height = height});
            else
                makeWithSystem(height, startTimecode);
        }));
}

void ProxyManager::cancel() {
    if (job)
        job->stop();
}

void ProxyManager::makeWithSystem(std::int64_t height, const std::string& startTimecode) {
    engine_ = systemEngine;
    const AVProxyMaker::Request request{jobPlan->movie, jobPlan->partial, height, startTimecode};
    services.scheduler.askInBackground(
        host::Priority::utility,
        [maker = systemMaker(services), request, job = job]() -> Result<> {
            const auto made = maker.make(
                request, [&](double fraction) { job->report(fraction); }, [&] { return job->shouldStop(); });
            return !made && job->stoppedForRoom() ? fail(ProxyFailure::stoppedForRoom) : made;
        },
        lifetime.guard([this](const Result<>& made) { finish(made); }));
}

void ProxyManager::handOver(const std::string& codec, std::optional<MovieFileShape::Shape> shape,
                            const FFmpegProxyMaker::Source& source) {
    using enum MovieFileShape::Shape;
    const auto ffmpeg = ffmpegPath();
    if (!ffmpeg) {
        // This Mac reads every QuickTime and MPEG-4 file; what it can't may still be a movie of another kind.
        if (shape == other && MovieFileShape::namedAsQuickTime(jobPlan->movie))
            return endJob(Failed{ProxyFailure::notAMovie});
        return endJob(Failed{fmt::format(
            "macOS can't play this movie's picture ({}). Export the reference as ProRes or H.264, or install ffmpeg",
            codecName(codec))});
    }
    auto described =
        lifetime.guard([this, ffmpeg = *ffmpeg, source, shape](const FFmpegProxyMaker::Description& description) {
            job->detach();
            if (job->shouldStop())
                return endJob(Failed{ProxyFailure::stopped});
            // A QuickTime file with its index that neither reads is damaged rather than no movie: the program's
            // attempt says how.
            if (description.failure && !(description.failure == ProxyFailure::notAMovie && shape == quickTime)) {
                failureDetail_ = description.detail;
                return endJob(Failed{*description.failure});
            }
            FFmpegProxyMaker::Source pictured = source;
            pictured.picture = description.picture;
            makeWithFFmpeg(ffmpeg, pictured);
        });
    const auto process = FFmpegProxyMaker::describe(
        services.launcher, *ffmpeg, jobPlan->movie,
        [&main = services.scheduler.main(), described](FFmpegProxyMaker::Description description) mutable {
            main.post([described, description = std::move(description)]() mutable { described(description); });
        });
    if (process)
        job->attach(*process);
    else
        described(FFmpegProxyMaker::Description{});
}

void ProxyManager::makeWithFFmpeg(const Path& ffmpeg, const FFmpegProxyMaker::Source& source) {
    const auto ended = lifetime.guard([this](const FFmpegProxyMaker::Outcome& outcome) {
        failureDetail_ = outcome.detail;
        finish(outcome.made);
    });
    const auto onEnd = [&main = services.scheduler.main(), job = job, ended](FFmpegProxyMaker::Outcome outcome) {
        main.post([job, ended = ended, outcome = std::move(outcome)]() mutable {
            job->detach();
            ended(outcome);
        });
    };
    const auto process = FFmpegProxyMaker::launch(services.launcher, ffmpeg, *jobPlan, source, job, onEnd);
    if (!process) {
        endJob(Failed{process.error().description});
        return;
    }
    engine_ = ffmpegEngine;
    job->attach(*process);
    onJobUpdate(Running{});
}

void ProxyManager::finish(const Result<>& made) {
    services.scheduler.askInBackground(
        host::Priority::utility,
        [services = services, plan = *jobPlan, made, shared = jobFolderIsShared, byFFmpeg = engine_ == ffmpegEngine] {
            // The ffmpeg program's muxer ends the timecode track with the picture's frames, and counts it in ticks
            // that may not hold the picture's rate.
            const Result<> complete = made && byFFmpeg ? services.transcoder.completeTimecodeTrack(plan.partial) : made;
            return putInPlace(services, plan, complete, shared);
        },
        lifetime.guard([this](const JobState& state) { endJob(state); }));
}

void ProxyManager::endJob(const JobState& state) {
    job = nullptr;
    engine_.reset();
    std::exchange(onJobUpdate, nullptr)(state);
}

std::vector<Path> ProxyManager::replaced(const ProxyPlan& plan, const std::vector<Path>& among, bool shared) {
    const std::string ending = "-" + split(plan.output.name(), "-").back();
    return filtered(plan.stale(among), [&](const Path& older) { return !shared || older.name().ends_with(ending); });
}

std::string ProxyManager::codecName(std::string_view codec) {
    if (codec == "AVdn" || codec == "AVdh")
        return "DNxHD/HR";
    if (codec == AVProxyMaker::noPictureTrack)
        return "macOS can't open this file type";
    return fmt::format("codec '{}'", codec);
}

} // namespace qm
