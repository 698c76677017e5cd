#include "QMPlatform/proxies/FFmpegProxyMaker.h"

#include "QMCore/proxies/FFmpegOutput.h"
#include "QMCore/proxies/ProxyFailure.h"
#include "QMCore/support/Collections.h"
#include "QMCore/support/Numbers.h"
#include "QMCore/support/Text.h"
#include "QMCore/support/Unicode.h"
#include "QMHost/PictureColours.h"
#include "QMPlatform/proxies/ProxyJobControl.h"

#include <fmt/core.h>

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

/// The scale filter's name of a matrix, or "auto" for one that it has none for, which then goes by the frames' tags.
std::string_view scalersName(host::ColourMatrix matrix) {
    using enum host::ColourMatrix;
    switch (matrix) {
    case bt709:
        return "bt709";
    case fcc:
        return "fcc";
    case bt470bg:
        return "bt470";
    case smpte170m:
        return "smpte170m";
    case smpte240m:
        return "smpte240m";
    case bt2020:
        return "bt2020";
    default:
        return "auto";
    }
}

/// The scale filter with the picture's colours in the proxy's matrix, which its frames then name. Left to itself, the
/// filter would take an untagged picture for BT.601 whatever its size, and keep the encoder from naming any.
std::string inProxyColours(const std::string& scale, const FFmpegDescription::Picture& picture, std::int64_t height) {
    const Size size = picture.size;
    const auto proxyHeight = static_cast<double>(height);
    const Size proxy{size.height > 0 ? size.width * proxyHeight / size.height : 0, proxyHeight};
    const host::ColourMatrix own = host::pictureMatrix(
        static_cast<host::ColourMatrix>(picture.matrix.value_or(static_cast<int>(host::ColourMatrix::unspecified))),
        picture.rgb, size);
    const host::ColourMatrix matrix = host::proxyMatrix(own, proxy);
    const std::string from = own == host::ColourMatrix::rgb ? "" : fmt::format(":in_color_matrix={}", scalersName(own));
    return fmt::format("{}{}:out_color_matrix={},setparams=colorspace={}", scale, from, scalersName(matrix),
                       static_cast<int>(matrix));
}

/// A file that the program can't read as a movie, a still picture, or one with nothing but sound, has no picture to
/// convert.
Description described(const std::string& text) {
    Description description{FFmpegDescription::picture(text)};
    const bool still = FFmpegDescription::readsAStill(text);
    if ((description.picture || FFmpegDescription::listsPicture(text)) && !still)
        return description;
    description.picture.reset();
    description.failure = FFmpegDescription::opened(text) && !still ? ProxyFailure::noPicture : ProxyFailure::notAMovie;
    description.detail = FFmpegProgress::complaint(nonEmptyLines(text), complaintsSaid, complaintCharacters);
    return description;
}

} // namespace

Result<std::shared_ptr<host::ChildProcess>> describe(host::ProcessLauncher& launcher, const Path& ffmpeg,
                                                     const Path& movie, std::function<void(Description)> onEnd) {
    const auto text = std::make_shared<std::string>();
    // Without an output the program always ends with an error, so its status says nothing.
    return launcher.launch(
        {.program = ffmpeg, .arguments = {"-hide_banner", "-nostdin", "-i", movie.string()}, .lowPriority = true},
        {.onErrorOutput = [text](std::string_view bytes) { *text += bytes; },
         .onExit = [text, onEnd = std::move(onEnd)](host::ExitStatus) { onEnd(described(repairedUtf8(*text))); }});
}

Result<std::shared_ptr<host::ChildProcess>> launch(host::ProcessLauncher& launcher, const Path& ffmpeg,
                                                   const ProxyPlan& plan, const Source& source,
                                                   std::shared_ptr<ProxyJobControl> job,
                                                   std::function<void(Outcome)> onEnd) {
    host::Command command{
        .program = ffmpeg, .arguments = {"-progress", "pipe:1", "-nostats", "-loglevel", "info"}, .lowPriority = true};
    append(command.arguments, plan.arguments);
    std::vector<std::string>& arguments = command.arguments;
    // A transport stream's clock, for one, starts anywhere and may wrap just after: its first frame is time 0.
    if (const auto kept = std::ranges::find(arguments, "-copyts");
        !source.timelineStartsAtZero && kept != arguments.end())
        arguments.insert(std::next(kept), "-start_at_zero");
    // Left to itself, the program takes the largest of a movie's pictures.
    const auto input = std::ranges::find(arguments, "-i");
    if (source.picture && std::distance(input, arguments.end()) > 2) {
        const auto map = arguments.insert(std::next(input, 2), {"-map", fmt::format("0:{}", source.picture->stream)});
        if (const auto filters = std::find(std::next(map, 2), arguments.end(), "-vf");
            std::distance(filters, arguments.end()) > 1)
            *std::next(filters) = inProxyColours(*std::next(filters), *source.picture, source.height);
    }
    const auto watch = std::make_shared<Watch>(std::move(job));
    return launcher.launch(
        command, {.onOutput = [watch](std::string_view bytes) { watch->readProgress(bytes); },
                  .onErrorOutput = [watch](std::string_view bytes) { watch->readMessages(bytes); },
                  .onExit = [watch, onEnd = std::move(onEnd)](host::ExitStatus status) { onEnd(watch->end(status)); }});
}

} // namespace qm::FFmpegProxyMaker
