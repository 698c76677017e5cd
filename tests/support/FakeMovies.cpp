/*
 * Keeps movies as a table of facts by path, each backed by a tiny text file. add writes both, and
 * the probing calls answer from them. transcode writes a text that names its source, and
 * pictureFrames later uses that text to lead a proxy back to the source's facts.
 */
#include "tests/support/FakeMovies.h"

#include <fmt/core.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace qm::testing {
namespace {

constexpr std::uint32_t h264 = 0x61766331;  // avc1
constexpr std::uint32_t dnxhr = 0x41566468; // AVdh
constexpr std::string_view proxyText = "a proxy";

// Most significant byte first, so 90000 (0x00015F90) becomes the bytes 00 01 5F 90.
std::string bigEndian(std::int32_t number) {
    std::string bytes;
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.push_back(static_cast<char>(number >> shift));
    return bytes;
}

} // namespace

Path FakeMovies::add(const Path& path, const Movie& movie) {
    // The file comes before the facts, so a failed write leaves the table as it was.
    if (!files.makeFolders(path.parent()) || !files.writeAtomically(path, "a movie"))
        throw std::runtime_error("can't write " + path.string());
    host::MovieFacts& added = known[path];
    // Assigned whole, so a path that is added again without a timecode loses its earlier track.
    added = {.seconds = movie.seconds,
             .picture = host::PictureTrack{.codec = movie.decodes ? h264 : dnxhr,
                                           .naturalSize = movie.size,
                                           .shownSize = movie.size,
                                           .nominalFrameRate = movie.frameRate,
                                           .naturalTimeScale = 600}};
    // The quanta are the rate rounded to a whole number: 29.97 gives 30.
    if (movie.timecode)
        added.timecode = host::TimecodeTrack{.sample = bigEndian(movie.timecode->frameNumber),
                                             .frameQuanta = static_cast<int>(std::lround(movie.frameRate)),
                                             .dropFrame = movie.timecode->dropFrame};
    return path;
}

std::optional<host::MovieFacts> FakeMovies::facts(const Path& movie) {
    // A known movie also needs its file: once that can't be opened, the facts are absent.
    if (const auto found = known.find(movie); found != known.end())
        return files.openForReading(movie) ? std::optional(found->second) : std::nullopt;
    if (!files.read(movie).value_or("").starts_with(proxyText))
        return std::nullopt;
    return host::MovieFacts{.seconds = 1, .picture = host::PictureTrack{.naturalSize = {1280, 720}}};
}

bool FakeMovies::decodesFirstFrame(const Path& movie) {
    const auto found = facts(movie);
    return found && found->picture && found->picture->codec == h264;
}

// Matches either the path itself or the exact text that transcode wrote. Only the source's name is
// in that text, so known movies need distinct names for their proxies to be told apart. A source
// of 60 seconds at 25 frames per second gives 1500 frames, for itself and for its proxy.
std::optional<host::PictureFrames> FakeMovies::pictureFrames(const Path& movie) {
    const std::string text = files.read(movie).value_or("");
    const auto source = std::ranges::find_if(known, [&](const auto& entry) {
        return entry.first == movie || text == fmt::format("{} of {}", proxyText, entry.first.name());
    });
    // Going through facts means that the source's file must still open, even when the proxy was
    // asked about.
    const auto found = source != known.end() ? facts(source->first) : std::nullopt;
    if (!found || !found->seconds || !found->picture)
        return std::nullopt;
    return host::PictureFrames{std::llround(*found->seconds * found->picture->nominalFrameRate), 0, *found->seconds};
}

Result<void, FakeMovies::Failure> FakeMovies::transcode(const Request& request, const Callbacks& callbacks) {
    requests.push_back(request);
    // Written before the first frame, so a stopped or failed transcode leaves its destination file
    // behind.
    if (const auto written =
            files.writeAtomically(request.destination, fmt::format("{} of {}", proxyText, request.source.name()));
        !written)
        return failWith(Failure{Failure::Step::startWriting, written.error().description});
    for (const double fraction : frames) {
        if (callbacks.shouldStop())
            break;
        callbacks.onFrame(fraction * known[request.source].seconds.value_or(0));
        if (afterFrame)
            afterFrame(fraction);
    }
    // Asked once more after the loop, so a stop requested during the last frame still counts, and
    // it wins over failure.
    if (callbacks.shouldStop())
        return failWith(Failure{Failure::Step::stopped});
    if (failure)
        return failWith(*failure);
    return {};
}

} // namespace qm::testing
