/*
 * Turns ffmpeg's text into values by matching fixed line beginnings and regular expressions. The
 * progress functions take single lines, or a list of them for an error summary; the description
 * functions take the whole text and cut it into non-empty lines. firstIn hands those lines to a
 * reader until one yields a value, so the earliest line that fits wins. Nothing is remembered
 * between calls, and text that doesn't fit gives an absent value or false.
 */
#include "QMCore/proxies/FFmpegOutput.h"

#include "QMCore/support/Numbers.h"
#include "QMCore/support/Posix.h"
#include "QMCore/support/Regex.h"
#include "QMCore/support/Text.h"
#include "QMCore/support/Unicode.h"

#include <algorithm>

namespace qm::FFmpegProgress {

std::optional<double> duration(std::string_view line) {
    constexpr std::string_view label = "Duration: ";
    const std::string trimmed = trimSpacesAndNewlines(line);
    if (!trimmed.starts_with(label))
        return std::nullopt;
    // "Duration: 00:01:30.50, start: 0.000000" is cut at its first comma to "00:01:30.50", then at
    // its colons into "00", "01" and "30.50".
    return parseHoursMinutesSeconds(splitDroppingEmpty(split(withoutPrefix(trimmed, label), ",").front(), ":"));
}

std::optional<double> outTime(std::string_view line) {
    constexpr std::string_view label = "out_time_us=";
    if (!line.starts_with(label))
        return std::nullopt;
    // "out_time_us=2500000" gives 2.5. A value that doesn't parse gives nothing rather than 0,
    // which would read as no progress.
    const auto microseconds = parseFinite(line.substr(label.size()));
    return microseconds ? std::optional(*microseconds / 1e6) : std::nullopt;
}

bool isComplaint(std::string_view line) {
    return line.starts_with('[') || line.starts_with("Error");
}

std::optional<std::string> complaint(const std::vector<std::string>& lines, std::size_t first, std::size_t limit) {
    // Takes the address out of a prefix such as "[mov @ 0x7f8a1c]", leaving "[mov]".
    static const Regex address(" @ 0x[0-9a-fA-F]+");
    std::vector<std::string> cleaned;
    for (const std::string& line : lines)
        if (isComplaint(line) && cleaned.size() < first)
            cleaned.push_back(address.replaceAll(line, [](const RegexMatch&) { return ""; }));
    if (cleaned.empty())
        return std::nullopt;
    // The cut comes after joining, so the separators use up part of `limit` too.
    return firstCharacters(join(cleaned, " · "), limit);
}

// The status is 256 less the error number, the form that ProxyFailure::words() turns back. A full
// disk, error 28, gives 228.
std::optional<int> writeFailureStatus(std::string_view line) {
    // The movie's own tags, which may say anything, are indented.
    if (line.ends_with(": No space left on device") && !line.starts_with(' '))
        return 256 - posix::noSpace;
    // Tested after the full disk, so a line that begins like this but ends with "No space left on
    // device" is still told as lack of space.
    if (line.starts_with("Error writing trailer") || line.starts_with("Error closing file"))
        return 256 - posix::inputOutput;
    return std::nullopt;
}

} // namespace qm::FFmpegProgress

namespace qm::FFmpegDescription {
namespace {

std::optional<std::string> timecodeIn(std::string_view line) {
    static const Regex timecode(R"(\d{2}:\d{2}:\d{2}[:;]\d{2})");
    const std::string trimmed = trimSpacesAndNewlines(line);
    // Only the first colon parts the label from the value; the timecode keeps its own colons.
    const std::size_t colon = trimmed.find(':');
    if (!trimmed.starts_with("timecode") || colon == std::string::npos)
        return std::nullopt;
    const std::string value = trimSpacesAndNewlines(trimmed.substr(colon + 1));
    // The whole value must match, so a timecode with other text around it is refused.
    return timecode.wholeMatch(value) ? std::optional(value) : std::nullopt;
}

/// A cover picture isn't the movie's.
bool isPictureLine(std::string_view line) {
    return contains(line, "Stream #") && contains(line, ": Video:") && !contains(line, "(attached pic)");
}

std::optional<Size> sizeIn(std::string_view line) {
    // The comma, the space and the two digits at least keep a codec tag such as "avc1 /
    // 0x31637661" from passing as a size.
    static const Regex size(R"(, (\d{2,5})x(\d{2,5}))");
    if (!isPictureLine(line))
        return std::nullopt;
    const auto found = size.firstMatch(line);
    if (!found)
        return std::nullopt;
    const auto width = parseDouble((*found)[1]);
    const auto height = parseDouble((*found)[2]);
    return width && height ? std::optional(Size{*width, *height}) : std::nullopt;
}

/// The program's names of matrices, by their numbers.
constexpr std::string_view matrixNames[]{
    "gbr",       "bt709", "unknown",  "reserved", "fcc",       "bt470bg",           "smpte170m",
    "smpte240m", "ycgco", "bt2020nc", "bt2020c",  "smpte2085", "chroma-derived-nc", "chroma-derived-c",
    "ictcp"};
// The place of "unknown" in matrixNames. Places serve as the matrix numbers there, so taking out
// or moving an entry would change the number of others.
constexpr int unspecifiedMatrix = 2;

bool isRGB(std::string_view pixels) {
    // "pal8" is listed by itself because its palette holds RGB colours though its name doesn't say
    // so.
    return contains(pixels, "rgb") || contains(pixels, "bgr") || pixels.starts_with("gbr") || pixels == "pal8";
}

/// In "yuv420p(tv, bt709/unknown/unknown, progressive)" the first of the three, or the one name that stands for all.
std::optional<int> matrixIn(std::string_view coding) {
    // For the example above, "tv" isn't in the table, and "bt709/unknown/unknown" is cut to
    // "bt709", which gives 1. Number 0 is a real result, "gbr", so callers must test for absence,
    // not for 0.
    for (const std::string& part : split(coding, ", ")) {
        const auto* found = std::ranges::find(matrixNames, split(part, "/").front());
        if (found != std::end(matrixNames))
            return static_cast<int>(found - std::begin(matrixNames));
    }
    return std::nullopt;
}

std::optional<Picture> pictureIn(std::string_view line) {
    // "Stream #0:1[0x2](und): Video: h264 (High), yuv420p(tv, bt709), 1920x1080" gives stream "1",
    // pixels "yuv420p" and coding "tv, bt709". The bracketed part is optional.
    static const Regex stream(R"(Stream #\d+:(\d+)\S*: Video: [^,]+, ([0-9a-z_]+)(?:\(([^)]*)\))?)");
    const auto size = sizeIn(line);
    const auto found = stream.firstMatch(line);
    if (!found || !size)
        return std::nullopt;
    const auto number = parseInt((*found)[1]);
    if (!number || !std::in_range<int>(*number))
        return std::nullopt;
    const std::string pixels((*found)[2]);
    std::optional<int> matrix = matrixIn((*found)[3]);
    if (matrix == unspecifiedMatrix)
        matrix.reset();
    return Picture{static_cast<int>(*number), pixels, isRGB(pixels), matrix, *size};
}

// `read` must return an optional: its emptiness means "try the next line", and nullopt is returned
// when the lines run out.
template <class Read>
auto firstIn(const std::vector<std::string>& lines, Read read) -> decltype(read("")) {
    for (const std::string& line : lines)
        if (auto value = read(line))
            return value;
    return std::nullopt;
}

} // namespace

std::optional<MovieInfo> movieInfo(std::string_view text) {
    const std::vector<std::string> lines = nonEmptyLines(text);
    const auto seconds = firstIn(lines, FFmpegProgress::duration);
    // A missing length drops the whole description, while timecode and size are looked for
    // separately and may each stay absent.
    if (!seconds)
        return std::nullopt;
    return MovieInfo{*seconds, firstIn(lines, timecodeIn), firstIn(lines, sizeIn)};
}

std::optional<Picture> picture(std::string_view text) {
    return firstIn(nonEmptyLines(text), pictureIn);
}

bool opened(std::string_view text) {
    return std::ranges::any_of(nonEmptyLines(text), [](std::string_view line) { return line.starts_with("Input #"); });
}

bool readsAStill(std::string_view text) {
    return std::ranges::any_of(nonEmptyLines(text), [](std::string_view line) {
        if (!line.starts_with("Input #"))
            return false;
        const std::size_t start = line.find(", ");
        const std::size_t end = line.find(", from ");
        // Without a reader's name both searches find the same comma, and the length below would
        // wrap around. "Input #0, png_pipe, from 'a.png':" has start 8 and end 18, so the 8
        // characters from 10 are "png_pipe".
        if (start == std::string_view::npos || end == std::string_view::npos || end <= start)
            return false;
        const std::string_view reader = line.substr(start + 2, end - start - 2);
        return reader == "image2" || reader.ends_with("_pipe");
    });
}

bool listsPicture(std::string_view text) {
    return std::ranges::any_of(nonEmptyLines(text), isPictureLine);
}

} // namespace qm::FFmpegDescription
