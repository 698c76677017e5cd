/*
 * Works out how a movie's stream is timed and how its picture lies. turnOf() reduces the stored
 * transform to rows of length 1, and shownSize() applies them to displaySize(), so a stretch isn't
 * counted twice.
 */
#include "QMHost/portable/media/StreamFacts.h"

#include <cmath>
#include <cstring>
#include <string_view>

namespace qm::host::ffmpeg {
namespace {

constexpr double matrixOne = 1 << 16;

} // namespace

AVRational nominalFrameRate(AVFormatContext& input, AVStream& stream) {
    const AVRational steady = av_guess_frame_rate(&input, &stream, nullptr);
    const AVRational average = stream.avg_frame_rate;
    // A rate counts only with both parts above zero; the fallback 0/1 still has a denominator to
    // divide by.
    if (steady.num > 0 && steady.den > 0)
        return steady;
    return average.num > 0 && average.den > 0 ? average : AVRational{0, 1};
}

bool hasOwnTimeline(const AVFormatContext& input) {
    // FFmpeg's name for this format is a list that begins with mov and includes mp4, hence the
    // prefix.
    return std::string_view(input.iformat->name).starts_with("mov");
}

std::optional<DisplayMatrix> turnOf(const AVStream& stream) {
    DisplayMatrix stored;
    std::size_t length = 0;
    const std::uint8_t* bytes = av_stream_get_side_data(&stream, AV_PKT_DATA_DISPLAYMATRIX, &length);
    if (!bytes || length < sizeof stored)
        return std::nullopt;
    std::memcpy(stored.data(), bytes, sizeof stored);

    DisplayMatrix turn{};
    turn.back() = 1 << 30;
    for (const std::size_t row : {0, 3}) {
        const double stretch = std::hypot(stored.at(row), stored.at(row + 1));
        // A row of zeros has no direction, and dividing by its length would fail.
        if (stretch == 0)
            return std::nullopt;
        for (const std::size_t cell : {row, row + 1})
            turn.at(cell) = static_cast<std::int32_t>(std::lround(stored.at(cell) / stretch * matrixOne));
    }
    return turn;
}

Size shownSize(const AVStream& stream) {
    const Size size = displaySize(stream);
    const auto turn = turnOf(stream);
    if (!turn)
        return size;
    // For a quarter turn with cells 0, 65536, -65536, 0, a picture of 1920 by 1080 comes out 1080
    // by 1920.
    return {std::abs(size.width * (*turn)[0] + size.height * (*turn)[3]) / matrixOne,
            std::abs(size.width * (*turn)[1] + size.height * (*turn)[4]) / matrixOne};
}

} // namespace qm::host::ffmpeg
