#pragma once

#include "QMCore/proxies/MovieFileShape.h"
#include "QMCore/proxies/MovieInfo.h"
#include "QMCore/proxies/ProxyCache.h"
#include "QMCore/proxies/ProxyPlan.h"
#include "QMCore/support/Lifetime.h"
#include "QMPlatform/proxies/FFmpegProxyMaker.h"
#include "QMPlatform/proxies/ProxyServices.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace qm {

class ProxyJobControl;

/// The proxy store: it knows the folders where proxies are kept, finds, tidies and copies them, and runs the one job
/// at a time that makes one. It belongs to the main queue, and so do its callbacks, none of which outlives it. All
/// its paths are as this host has them (Places::onHost).
class ProxyManager {
public:
    using MovieInfo = qm::MovieInfo;

    /// The movie's file can't be looked at.
    struct MovieMissing {
        Path movie;

        bool operator==(const MovieMissing&) const = default;
    };
    struct Ready {
        Path proxy;

        bool operator==(const Ready&) const = default;
    };
    struct NotMade {
        ProxyPlan plan;

        bool operator==(const NotMade&) const = default;
    };
    struct NoMovie {
        bool operator==(const NoMovie&) const = default;
    };
    using Status = std::variant<NoMovie, MovieMissing, Ready, NotMade>;

    struct Running {
        /// Absent until it is known.
        std::optional<double> fraction = std::nullopt;

        bool operator==(const Running&) const = default;
    };
    struct Done {
        Path proxy;

        bool operator==(const Done&) const = default;
    };
    struct Failed {
        /// The job's own words; ProxyFailure::words has the user's.
        std::string reason;

        bool operator==(const Failed&) const = default;
    };
    using JobState = std::variant<Running, Done, Failed>;
    using OnUpdate = std::function<void(const JobState&)>;

    struct Removed {
        std::vector<std::string> files;
        std::int64_t bytes = 0;
    };

    /// From this age, a partial file in a folder that other Macs may be writing to counts as left over.
    static constexpr double leftoverAge = 86'400;
    /// What engine() answers.
    static constexpr const char* systemEngine = "macOS";
    static constexpr const char* ffmpegEngine = "ffmpeg";

    static Path defaultCacheFolder(const Path& home);
    /// A name that no other Mac's store has.
    static std::string newMakerName();

    /// `maker` names the partial files of this store's jobs and copies (ProxyPlan::madeBy).
    ProxyManager(ProxyServices services, Path cacheFolder, std::string maker = newMakerName());

    /// This Mac's cache.
    const Path& homeFolder() const { return homeFolder_; }
    /// The active folder: proxies are made and copied here.
    const Path& folder() const { return folder_; }
    const std::vector<Path>& lookFolders() const { return lookFolders_; }
    bool folderIsShared() const { return folderIsShared_; }
    bool folderIsHome() const { return folder_ == homeFolder_; }
    /// Where a ready proxy is looked for, in order.
    std::vector<Path> allFolders() const;
    /// Without an active folder, this Mac's cache is used.
    void setFolders(const std::optional<Path>& active, const std::vector<Path>& look, bool shared);

    /// For the active folder; absent when the movie's file can't be looked at.
    std::optional<ProxyPlan> plan(const Path& movie, std::int64_t height, std::string_view startTimecode) const;
    Status status(const std::optional<Path>& movie, std::int64_t height, std::string_view startTimecode) const;
    /// The plan for the active folder, when the ready proxy lies in another.
    std::optional<ProxyPlan> misplaced(const Path& proxy, const Path& movie, std::int64_t height,
                                       std::string_view startTimecode) const;

    /// The finished proxies of a folder.
    std::vector<ProxyCache::Entry> entries(const Path& folder) const;
    std::vector<ProxyCache::Entry> entries() const { return entries(folder_); }
    void markUsed(const Path& proxy);
    /// Removes left-over partial files, and holds this Mac's cache, and the active folder if asked, to the limits.
    Removed tidy(const std::set<Path>& keep, bool pruneActive);
    /// Removes the finished proxies of the active folder and of this Mac's cache, and gives their bytes.
    std::int64_t clear(const std::set<Path>& keep);

    /// A job runs from make() until just before its last report.
    bool isRunning() const { return job != nullptr; }
    /// A job or a copy is under way.
    bool isBusy() const { return isRunning() || adoptingPartial; }
    /// With the job's own partial file.
    std::optional<ProxyPlan> runningPlan() const { return isRunning() ? jobPlan : std::nullopt; }
    /// What makes the running proxy, once that is settled.
    const std::optional<std::string>& engine() const { return engine_; }
    /// What ffmpeg said, when the last job was its and failed.
    const std::optional<std::string>& failureDetail() const { return failureDetail_; }

    /// Starts a job, or does nothing while busy. The first report, Running or a refusal for room, comes inside the
    /// call; Done or Failed is the last, and Done only once the job's own file has proved a whole movie that shows
    /// what its source shows.
    void make(const ProxyPlan& plan, std::optional<std::int64_t> estimate, std::int64_t height,
              const std::string& startTimecode, const OnUpdate& onUpdate);
    /// Asks the running job to stop; it still ends with a report.
    void cancel();

    /// Copies a ready proxy to the plan's output. Only the refusal "busy" comes inside the call, and only it has no
    /// error number.
    void adopt(const Path& proxy, const ProxyPlan& plan, std::function<void(Result<>)> done);

    /// Reads the movie's facts in the background, beside any job. When macOS has none within 10 s, ffmpeg is asked.
    /// `done` is called once, never inside the call.
    void movieInfo(const Path& movie, std::function<void(std::optional<MovieInfo>)> done);

    Path bundledFFmpeg() const;
    std::vector<Path> ffmpegCandidates() const;
    /// The first candidate that can be run.
    std::optional<Path> ffmpegPath() const;

    /// Those of the files that the plan's new proxy makes needless. In a shared folder other heights stay, since
    /// another Mac may be using them.
    static std::vector<Path> replaced(const ProxyPlan& plan, const std::vector<Path>& among, bool shared);
    /// AVProxyMaker::undecodableCodec's answer as the user reads it.
    static std::string codecName(std::string_view codec);

private:
    void makeFolder(const Path& folder);
    void removeLeftovers(const Path& folder, Removed& removed);
    void prune(const Path& folder, const std::set<Path>& keep, Removed& removed);

    void makeWithSystem(std::int64_t height, const std::string& startTimecode);
    /// `shape` is the file's, when this Mac couldn't open it as a movie with a picture.
    void handOver(const std::string& codec, std::optional<MovieFileShape::Shape> shape,
                  const FFmpegProxyMaker::Source& source);
    void makeWithFFmpeg(const Path& ffmpeg, const FFmpegProxyMaker::Source& source);
    /// Puts the maker's file in place, or removes it, and ends the job.
    void finish(const Result<>& made);
    void endJob(const JobState& state);

    ProxyServices services;
    std::string maker;
    Path homeFolder_;
    Path folder_;
    std::vector<Path> lookFolders_;
    bool folderIsShared_ = false;
    std::optional<Path> adoptingPartial;

    std::shared_ptr<ProxyJobControl> job;
    std::optional<ProxyPlan> jobPlan;
    /// The job's folder isn't this Mac's cache.
    bool jobFolderIsShared = false;
    OnUpdate onJobUpdate;
    std::optional<std::string> engine_;
    std::optional<std::string> failureDetail_;
    Lifetime lifetime;
};

} // namespace qm
