#include "QMPlatform/proxies/FFmpegProxyMaker.h"

#include "QMCore/proxies/FFmpegOutput.h"
#include "QMCore/proxies/ProxyFailure.h"
#include "QMCore/support/Collections.h"
#include "QMCore/support/Numbers.h"
#include "QMCore/support/Text.h"
#include "QMCore/support/Unicode.h"
#include "QMPlatform/proxies/ProxyJobControl.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace qm::FFmpegProxyMaker {
namespace {

constexpr std::size_t complaintsKept = 20;
constexpr std::size_t complaintsSaid = 3;
constexpr std::size_t complaintCharacters = 400;

/// Puts a pipe's reads, which may end anywhere, together into lines.
class LineReader {
public:
    std::vector<std::string> add(std::string_view bytes) {
        const std::size_t end = bytes.find_last_of("\r\n");
        if (end == std::string_view::npos) {
            unfinished += bytes;
            return {};
        }
        unfinished += bytes.substr(0, end);
        return nonEmptyLines(repairedUtf8(std::exchange(unfinished, std::string(bytes.substr(end + 1)))));
    }

private:
    std::string unfinished;
};

/// Follows what one ffmpeg writes. A process's handlers are called one at a time.
class Watch {
public:
    explicit Watch(std::shared_ptr<ProxyJobControl> job) : job(std::move(job)) {}

    void readProgress(std::string_view bytes) {
        for (const std::string& line : progressLines.add(bytes))
            if (const auto time = FFmpegProgress::outTime(line))
                job->report(duration ? std::optional(clamped(*time / *duration, 0, 1)) : std::nullopt);
    }

    void readMessages(std::string_view bytes) {
        for (const std::string& line : messageLines.add(bytes)) {
            if (!duration)
                duration = FFmpegProgress::duration(line);
            if (!writeFailure)
                writeFailure = FFmpegProgress::writeFailureStatus(line);
            if (FFmpegProgress::isComplaint(line) && complaints.size() < complaintsKept)
                complaints.push_back(line);
        }
    }

    Outcome end(host::ExitStatus status) {
        readMessages("\n");
        if (writeFailure && !status.signalled && status.code <= 1)
            status.code = *writeFailure;
        if (status.succeeded())
            return {};
        if (job->stoppedForRoom())
            return {fail(ProxyFailure::stoppedForRoom)};
        return {fail(status.signalled ? ProxyFailure::stopped : ProxyFailure::ffmpegExit(status.code)),
                FFmpegProgress::complaint(complaints, complaintsSaid, complaintCharacters)};
    }

private:
    std::shared_ptr<ProxyJobControl> job;
    LineReader progressLines;
    LineReader messageLines;
    std::optional<double> duration;
    std::optional<int> writeFailure;
    std::vector<std::string> complaints;
};

} // namespace

Result<std::shared_ptr<host::ChildProcess>> launch(host::ProcessLauncher& launcher, const Path& ffmpeg,
                                                   const ProxyPlan& plan, bool timelineStartsAtZero,
                                                   std::shared_ptr<ProxyJobControl> job,
                                                   std::function<void(Outcome)> onEnd) {
    host::Command command{
        .program = ffmpeg, .arguments = {"-progress", "pipe:1", "-nostats", "-loglevel", "info"}, .lowPriority = true};
    append(command.arguments, plan.arguments);
    // A transport stream's clock, for one, starts anywhere and may wrap just after: its first frame is time 0.
    if (const auto kept = std::ranges::find(command.arguments, "-copyts");
        !timelineStartsAtZero && kept != command.arguments.end())
        command.arguments.insert(std::next(kept), "-start_at_zero");
    const auto watch = std::make_shared<Watch>(std::move(job));
    return launcher.launch(
        command, {.onOutput = [watch](std::string_view bytes) { watch->readProgress(bytes); },
                  .onErrorOutput = [watch](std::string_view bytes) { watch->readMessages(bytes); },
                  .onExit = [watch, onEnd = std::move(onEnd)](host::ExitStatus status) { onEnd(watch->end(status)); }});
}

} // namespace qm::FFmpegProxyMaker
