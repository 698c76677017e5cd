/*
 * Makes movies in which every frame carries its own number as a row of black and white bars, and
 * reads that number back from pictures. Writing paints a tiny grid for each frame and pipes it to
 * ffmpeg, which enlarges, labels and encodes it. Reading scans pixel rows for the two coloured
 * markers, samples the bars between them and accepts a number only when its check bits fit. Both
 * directions share the grid's constants and `codeOf`, so a change to either affects drawing and
 * reading alike.
 */
#include "tests/harness/TestMovie.h"

#include "QMCore/support/Collections.h"
#include "QMCore/support/Text.h"
#include "QMHost/portable/PosixProcessLauncher.h"
#include "tests/support/Must.h"

#include <QDir>
#include <QImage>

#include <fmt/core.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace qm::testing {
namespace {

// A frame is drawn as a small grid of cells, which the ffmpeg program enlarges and writes the figures on.
constexpr QSize grid(32, 25);
// Room for numbers up to 1048575.
constexpr int numberBits = 20;
constexpr int checkBits = 4;
constexpr int markerCells = 2;
// The bars take columns 4 to 27, which leaves 2 and 3 for the start marker and 28 and 29 for the
// end marker.
constexpr QRect bars(4, 15, numberBits + checkBits, 4);
// The markers differ from each other, and from black, white and the background, by far more in
// some channel than `resembles` tolerates.
constexpr QRgb startMarker = qRgb(255, 0, 255);
constexpr QRgb endMarker = qRgb(0, 255, 255);
constexpr QRgb background = qRgb(56, 64, 80);

QRect patch(int index) {
    return {1 + 6 * index, 4, 6, 3};
}

/// The number with its check bits, which a misread or two blended frames won't match.
std::int64_t codeOf(std::int64_t number) {
    // Adds up the number's groups of four bits, modulo 16. For 125, which is 7 and 13, that is 5 +
    // 13 + 7 = 25, so the check is 9 and the code 125 * 16 + 9 = 2009. Starting from 5 gives
    // number 0 the code 5, so bars that are all black don't pass as frame 0.
    std::int64_t check = 5;
    for (int shift = 0; shift < numberBits; shift += checkBits)
        check += number >> shift;
    return number << checkBits | check % (1 << checkBits);
}

void fill(QImage& image, const QRect& cells, QRgb color) {
    // QRect's bottom and right are the last cells inside it, hence `<=`. Cells must lie within the
    // image, as nothing is clipped.
    for (int y = cells.top(); y <= cells.bottom(); ++y)
        for (int x = cells.left(); x <= cells.right(); ++x)
            image.setPixel(x, y, color);
}

QImage emptyGrid() {
    // QImage pads rows to 4 bytes. A row of 32 cells takes 96, so there is no padding and the
    // bytes can go to ffmpeg as they are; another width must keep this true.
    QImage image(grid, QImage::Format_RGB888);
    fill(image, image.rect(), background);
    for (int index = 0; const TestMovie::Color& color : TestMovie::patches)
        fill(image, patch(index++), qRgb(color.red, color.green, color.blue));
    fill(image, {bars.left() - markerCells, bars.top(), markerCells, bars.height()}, startMarker);
    fill(image, {bars.right() + 1, bars.top(), markerCells, bars.height()}, endMarker);
    return image;
}

void drawNumber(QImage& image, std::int64_t number) {
    const std::int64_t code = codeOf(number);
    // The lowest bit is drawn at the right end, so a reader going from left to right meets the
    // highest first.
    for (int bit = 0; bit < bars.width(); ++bit) {
        const int level = (code >> bit & 1) != 0 ? 255 : 0;
        fill(image, {bars.right() - bit, bars.top(), 1, bars.height()}, qRgb(level, level, level));
    }
}

struct Encoding {
    std::string pixelFormat;
    // Split at spaces later, so no single argument may contain one.
    std::string options;
};

Encoding encodingOf(TestMovie::Codec codec) {
    switch (codec) {
    case TestMovie::Codec::proResProxy:
        return {"yuv422p10le", "-c:v prores_aw -profile:v 0"};
    case TestMovie::Codec::proRes422:
        return {"yuv422p10le", "-c:v prores_aw -profile:v 2"};
    case TestMovie::Codec::h264:
        // Scene cuts and adaptive B-frames are off, so the pattern of frame types doesn't depend
        // on the picture: a key frame at least every 48 frames, and two B-frames in a row.
        return {"yuv420p",
                "-c:v libx264 -preset ultrafast -crf 20 -x264-params keyint=48:scenecut=0:bframes=2:b-adapt=0"};
    case TestMovie::Codec::hevc:
        return {"yuv420p", "-c:v libx265 -preset ultrafast -x265-params "
                           "log-level=0:keyint=48:min-keyint=48:scenecut=0:bframes=2:b-adapt=0:open-gop=1"};
    case TestMovie::Codec::dnxhr:
        return {"yuv422p", "-c:v dnxhd -profile:v dnxhr_lb"};
    case TestMovie::Codec::mpeg2:
        return {"yuv420p", "-c:v mpeg2video -q:v 3 -g 12 -bf 2"};
    case TestMovie::Codec::mpeg4:
        return {"yuv420p", "-c:v mpeg4 -q:v 3 -bf 2"};
    case TestMovie::Codec::mjpeg:
        // ffmpeg's encoder refuses limited-range colours for this format unless unofficial
        // variants are allowed.
        return {"yuv422p", "-c:v mjpeg -q:v 3 -strict unofficial"};
    case TestMovie::Codec::vc2:
        return {"yuv422p", "-c:v vc2"};
    case TestMovie::Codec::vp9:
        return {"yuv420p", "-c:v libvpx-vp9 -deadline realtime -cpu-used 8 -crf 20 -b:v 0"};
    case TestMovie::Codec::png:
        return {"rgb24", "-c:v png"};
    case TestMovie::Codec::qtrle:
        return {"rgb24", "-c:v qtrle"};
    }
    throw std::logic_error("no such codec");
}

std::string pixelsOf(const TestMovie& movie) {
    return movie.pixels.empty() ? encodingOf(movie.codec).pixelFormat : movie.pixels;
}

const char* rangeOf(const TestMovie& movie) {
    return movie.fullRange ? "pc" : "tv";
}

std::string filtersOf(const TestMovie& movie, const std::string& rate) {
    const auto figures = [&](const std::string& what, double size, double y) {
        // Sizes follow the picture's height, with a floor of 8: 0.16 of 1080 gives 173.
        return fmt::format(",drawtext=font=monospace:fontcolor=white:fontsize={}:x=(w-tw)/2:y=h*{}:{}",
                           std::max(8L, std::lround(movie.height * size)), y, what);
    };
    // Enlarging with `neighbor` repeats cells instead of blending them, which keeps the bars'
    // edges sharp. The string is split at spaces afterwards, so no filter may contain one.
    std::string filters = fmt::format("scale=out_color_matrix={0}:out_range={1},format=yuv444p,"
                                      "setparams=colorspace={0}:range={1},"
                                      "scale={2}:{3}:flags=neighbor:out_range={1}",
                                      movie.matrix, rangeOf(movie), movie.width, movie.height);
    if (movie.grain)
        filters += ",noise=c0s=12:c0f=t";
    filters += fmt::format(",scale=out_range={},format={},setsar=1", rangeOf(movie), pixelsOf(movie));
    filters += figures("text=%{n}", 0.16, 0.32);
    // A colon separates a filter's options, so those in the timecode are escaped.
    if (!movie.timecode.empty())
        filters +=
            figures(fmt::format("timecode='{}':rate={}", replaceAll(movie.timecode, ":", "\\:"), rate), 0.1, 0.49);
    if (!movie.colourTags)
        filters += ",setparams=colorspace=unknown:color_primaries=unknown:color_trc=unknown";
    // Comes after the figures are drawn, so the remaining frames keep their numbers. `between`
    // includes both ends: 3 missing frames from 10 on are 10 to 12, and the next one still reads
    // 13.
    if (movie.missing.count > 0)
        filters += fmt::format(",select='not(between(n,{},{}))'", movie.missing.first,
                               movie.missing.first + movie.missing.count - 1);
    return filters;
}

std::vector<std::string> argumentsOf(const TestMovie& movie, const Path& file) {
    const std::string rate = fmt::format("{}/{}", movie.rate.numerator, movie.rate.denominator);
    std::vector<std::string> arguments =
        split(fmt::format("-y -f rawvideo -pix_fmt rgb24 -s {}x{} -framerate {} -i - -vf {} {}", grid.width(),
                          grid.height(), rate, filtersOf(movie, rate), encodingOf(movie.codec).options),
              " ");
    if (movie.colourTags)
        append(arguments, {"-colorspace", movie.matrix, "-color_range", rangeOf(movie)});
    // Otherwise ffmpeg may repeat frames to fill the gap that the filter has left.
    if (movie.missing.count > 0)
        append(arguments, {"-fps_mode", "passthrough"});
    if (!movie.timecode.empty())
        append(arguments, {"-timecode", movie.timecode});
    append(arguments, movie.options);
    // Added after the split, so a path with spaces stays whole. The prefix keeps a colon in the
    // name from being taken for a protocol.
    arguments.push_back("file:" + file.string());
    return arguments;
}

// The wide tolerance absorbs what lossy encoding and scaling do to a colour: a channel of 166
// still counts as 255, 165 doesn't.
bool resembles(QRgb pixel, QRgb color) {
    constexpr int slack = 90;
    return std::abs(qRed(pixel) - qRed(color)) < slack && std::abs(qGreen(pixel) - qGreen(color)) < slack &&
           std::abs(qBlue(pixel) - qBlue(color)) < slack;
}

/// The middle of the next run of a colour from `x` on, which moves past it.
std::optional<double> nextRun(const QRgb* row, int width, int& x, QRgb color) {
    while (x < width && !resembles(row[x], color))
        ++x;
    const int first = x;
    while (x < width && resembles(row[x], color))
        ++x;
    // `x` is one past the run, so pixels 10 to 13 give (10 + 14) / 2 = 12. When the row ends
    // without a match, both are equal and there is no run.
    return x > first ? std::optional((first + x) / 2.0) : std::nullopt;
}

std::optional<std::int64_t> numberBetween(const QRgb* row, double start, double end) {
    // From one marker's middle to the other's are 24 bars and two half markers, 26 cells. In a
    // picture 256 pixels wide the middles are at 24 and 232, so the pitch is 8 and the first bar
    // is sampled at 24 + 1.5 * 8 = 36.
    const double pitch = (end - start) / (bars.width() + markerCells);
    if (pitch < 2)
        return std::nullopt;
    std::int64_t code = 0;
    for (int bar = 0; bar < bars.width(); ++bar) {
        const QRgb pixel = row[static_cast<int>(start + (markerCells / 2.0 + bar + 0.5) * pitch)];
        const bool white = resembles(pixel, qRgb(255, 255, 255));
        // One bar that is neither black nor white, perhaps covered or blended, spoils the whole
        // row.
        if (!white && !resembles(pixel, qRgb(0, 0, 0)))
            return std::nullopt;
        code = code << 1 | (white ? 1 : 0);
    }
    const std::int64_t number = code >> checkBits;
    return codeOf(number) == code ? std::optional(number) : std::nullopt;
}

std::optional<std::int64_t> numberInRow(const QRgb* row, int width) {
    int x = 0;
    while (const std::optional<double> start = nextRun(row, width, x, startMarker)) {
        // A copy, so that a start colour elsewhere in the picture doesn't use up the real markers
        // further on: the next round goes on right behind that start.
        int beyond = x;
        if (const std::optional<double> end = nextRun(row, width, beyond, endMarker))
            if (const std::optional<std::int64_t> number = numberBetween(row, *start, *end))
                return number;
    }
    return std::nullopt;
}

} // namespace

std::string runFFmpeg(std::vector<std::string> arguments, const std::function<void(host::ChildProcess&)>& feed) {
    arguments.insert(arguments.begin(), {"-v", "error"});
    host::ProcessOutput said;
    const auto ffmpeg = must(host::PosixProcessLauncher().launch(
        {.program = Path("ffmpeg"), .arguments = std::move(arguments), .takesInput = true},
        {.onOutput = [&](std::string_view bytes) { said.output += bytes; },
         .onErrorOutput = [&](std::string_view bytes) { said.errorOutput += bytes; }}));
    if (feed)
        feed(*ffmpeg);
    // The end of its input is what lets ffmpeg finish a piped movie, so this must come before the
    // wait, which has no time limit.
    ffmpeg->closeInput();
    if (!must(ffmpeg->wait(INFINITY)).succeeded())
        throw std::runtime_error("ffmpeg failed: " + said.errorOutput);
    return said.output;
}

Path TestMovie::write(const Path& file) const {
    QDir().mkpath(QString::fromStdString(file.parent().string()));
    runFFmpeg(argumentsOf(*this, file), [this](host::ChildProcess& ffmpeg) {
        QImage image = emptyGrid();
        for (std::int64_t number = 0; number < frames; ++number) {
            // Only the bars are repainted; the rest of the grid stays from frame to frame.
            drawNumber(image, number);
            const auto* pixels = reinterpret_cast<const char*>(image.constBits());
            // A failed write just stops the feeding. `runFFmpeg` then judges by the exit status
            // and throws with ffmpeg's own words.
            if (!ffmpeg.write({pixels, pixels + image.sizeInBytes()}))
                break;
        }
    });
    return file;
}

std::optional<std::int64_t> TestMovie::frameNumber(const QImage& image) {
    const QImage pixels = image.convertToFormat(QImage::Format_RGB32);
    // The bars' first rows are blurred by what lies above them, so a number counts when the next row agrees.
    std::optional<std::int64_t> above;
    // Looks at every second row, so agreement means two rows that lie two pixels apart.
    for (int y = 0; y < pixels.height(); y += 2) {
        const auto number = numberInRow(reinterpret_cast<const QRgb*>(pixels.constScanLine(y)), pixels.width());
        // The first test is needed because two unreadable rows in succession would also compare
        // equal.
        if (number && number == above)
            return number;
        above = number;
    }
    return std::nullopt;
}

std::optional<std::int64_t> TestMovie::frameNumber(const QImage& image, const QRect& area) {
    return frameNumber(image.copy(area));
}

std::vector<std::int64_t> TestMovie::frameNumbers(const Path& file) {
    // Every movie is squeezed to 8 by 4 pixels per cell, whatever its shape. A row takes 768
    // bytes, a multiple of 4, as QImage expects of borrowed data.
    constexpr QSize size(256, 100);
    const std::string pixels =
        runFFmpeg({"-i", "file:" + file.string(), "-map", "0:v:0", "-fps_mode", "passthrough", "-s",
                   fmt::format("{}x{}", size.width(), size.height()), "-pix_fmt", "rgb24", "-f", "rawvideo", "-"});

    std::vector<std::int64_t> numbers;
    constexpr std::size_t frameBytes = size.width() * size.height() * 3;
    // An incomplete frame at the end is left out.
    for (std::size_t offset = 0; offset + frameBytes <= pixels.size(); offset += frameBytes) {
        // The image only borrows the bytes, so `pixels` must outlive it.
        const QImage image(reinterpret_cast<const uchar*>(&pixels[offset]), size.width(), size.height(),
                           QImage::Format_RGB888);
        // An unreadable frame becomes -1 instead of being skipped, so positions in the list still
        // match the decoded frames.
        numbers.push_back(frameNumber(image).value_or(-1));
    }
    return numbers;
}

TestMovie::Color TestMovie::patchColor(const QImage& image, int index) {
    // Scales the patch's middle from cells to pixels, so the image must show the whole frame and
    // nothing around it. Patch 0 has its middle at (4, 5.5), which is pixel (40, 55) in an image
    // of 320 by 250.
    const QPointF middle = QRectF(patch(index)).center();
    const QRgb pixel = image.pixel(static_cast<int>(middle.x() * image.width() / grid.width()),
                                   static_cast<int>(middle.y() * image.height() / grid.height()));
    return {qRed(pixel), qGreen(pixel), qBlue(pixel)};
}

} // namespace qm::testing
