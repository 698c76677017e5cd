#include "QMHost/portable/media/FrameReader.h"

#include "QMHost/portable/media/StreamFacts.h"

extern "C" {
#include <libavutil/display.h>
}

#include <span>

namespace qm::host {
namespace {

constexpr AVRational tickBase{1, ticksPerSecond};
/// After this many damaged frames in a row the stretch counts as unreadable.
constexpr int mostDamagedFrames = 50;
/// How far before a time a frame to start from is looked for.
constexpr Ticks longestRunUp = Ticks{64} * ticksPerSecond;

bool isIntraOnly(const AVStream& stream) {
    const AVCodecDescriptor* codec = avcodec_descriptor_get(stream.codecpar->codec_id);
    return codec && (codec->props & AV_CODEC_PROP_INTRA_ONLY);
}

/// QuickTime and MPEG-4 files have a timeline that starts at 0, wherever the picture does. Other containers have only
/// their streams' clock, so there the first frame is time 0.
std::int64_t originOf(const AVFormatContext& input, const AVStream& stream) {
    return ffmpeg::hasOwnTimeline(input) || stream.start_time == AV_NOPTS_VALUE ? 0 : stream.start_time;
}

/// To the picture's end. A movie that doesn't tell is taken to go on for ever.
Ticks durationOf(const AVFormatContext& input, const AVStream& stream) {
    const std::int64_t start = stream.start_time == AV_NOPTS_VALUE ? 0 : stream.start_time - originOf(input, stream);
    const Ticks told = stream.duration > 0
                           ? av_rescale_q(saturatingAdd(start, stream.duration), stream.time_base, tickBase)
                           : av_rescale(std::max<std::int64_t>(input.duration, 0), ticksPerSecond, AV_TIME_BASE);
    const Ticks forever = toTicks(INFINITY);
    return told > 0 ? std::min(told, forever) : forever;
}

} // namespace

void FrameReader::Decoded::clear() {
    av_frame_unref(frame.get());
    span.reset();
}

MediaResult<std::unique_ptr<FrameReader>> FrameReader::open(const Path& movie) {
    auto input = ffmpeg::openInput(movie);
    if (!input)
        return failWith(input.error());
    AVStream* stream = ffmpeg::videoStream(**input);
    if (!stream)
        return failWith(ffmpeg::error(AVERROR_STREAM_NOT_FOUND));
    auto decoder = ffmpeg::openDecoder(*stream, ffmpeg::Threading::lowLatency);
    if (!decoder)
        return failWith(decoder.error());

    auto reader = std::make_unique<FrameReader>(std::move(*input), *stream, std::move(*decoder));
    if (const int first = reader->decodeNext(); first < 0)
        return failWith(ffmpeg::error(first));
    std::swap(reader->current, reader->next);
    return reader;
}

FrameReader::FrameReader(ffmpeg::Input opened, AVStream& stream, ffmpeg::Codec decoder)
    : input(std::move(opened)), stream(stream), decoder(std::move(decoder)), intraOnly(isIntraOnly(stream)),
      origin(originOf(*input, stream)), duration_(durationOf(*input, stream)) {
    for (AVStream* other : std::span(input->streams, input->nb_streams))
        if (other != &stream)
            other->discard = AVDISCARD_ALL;
}

FrameReader::Found FrameReader::frameAt(Ticks time, Urgency urgency) {
    chooseThreads(urgency);
    if (!isWorthDecodingOnTo(time))
        seekBefore(time);
    decodeOnTo(time);

    const Ticks tryAgainAt = saturatingAdd(time, ticksPerSecond);
    if (!current.span)
        return {nullptr, {time, tryAgainAt}};
    const Ticks ownEnd = current.span->end > time ? current.span->end : tryAgainAt;
    const Ticks end = next.span ? next.span->start : atEnd ? duration_ : ownEnd;
    return {current.frame.get(), {std::min(current.span->start, time), std::max(end, time + 1)}};
}

int FrameReader::quarterTurns() const {
    const std::optional<ffmpeg::DisplayMatrix> turn = ffmpeg::turnOf(stream);
    const double counterclockwise = turn ? av_display_rotation_get(turn->data()) : 0;
    return static_cast<int>(floorModulo(roundedInt(-counterclockwise / 90), 4));
}

void FrameReader::chooseThreads(Urgency urgency) {
    alone = urgency == Urgency::ahead && intraOnly && !ffmpeg::needsThreadsToPlay(decoder->width, decoder->height);
    decoder->execute2 = alone ? avcodec_default_execute2 : sharingSlices;
}

bool FrameReader::isWorthDecodingOnTo(Ticks time) const {
    if (!current.span || time < current.span->start)
        return false;
    const TickSpan furthest = next.span.value_or(*current.span);
    if (atEnd || time <= furthest.end)
        return true;
    if (intraOnly)
        return false;
    // A seek would only lead back to a key frame that has been passed already. Containers without a full index list
    // just the key frames read so far, which is why the distance counts too.
    const AVIndexEntry* key = avformat_index_get_entry_from_timestamp(&stream, timestampAt(time), AVSEEK_FLAG_BACKWARD);
    return key && ticksAt(key->timestamp) <= furthest.start && time - furthest.start < Ticks{2} * ticksPerSecond;
}

/// Leaves a frame from before the time as the current one, if there is any. A seek can land too late: in a container
/// without an index, among frames that lean on the key frame before, or on a damaged one.
void FrameReader::seekBefore(Ticks time) {
    for (Ticks runUp = 0;; runUp = std::max(2 * runUp, Ticks{ticksPerSecond / 8})) {
        current.clear();
        next.clear();
        atEnd = false;
        avcodec_flush_buffers(decoder.get());
        const bool found =
            av_seek_frame(input.get(), stream.index, timestampAt(time - runUp), AVSEEK_FLAG_BACKWARD) >= 0 &&
            decodeNext() >= 0;
        const bool lastTry = runUp >= longestRunUp || runUp > time + ticksPerSecond;
        if (found && (next.span->start <= time || lastTry))
            return std::swap(current, next);
        if (lastTry)
            return;
    }
}

void FrameReader::decodeOnTo(Ticks time) {
    while (current.span) {
        if (!next.span && ((intraOnly && current.span->holds(time)) || decodeNext() < 0))
            return;
        if (next.span->start > time)
            return;
        current.clear();
        std::swap(current, next);
    }
}

/// Into `next`, passing over damaged frames.
int FrameReader::decodeNext() {
    int result = ffmpeg::decodeNext(*input, stream, *decoder, *next.frame);
    for (int damaged = 1; result < 0 && result != AVERROR_EOF && damaged < mostDamagedFrames; ++damaged)
        result = ffmpeg::decodeNext(*input, stream, *decoder, *next.frame);
    atEnd = result == AVERROR_EOF;
    if (result < 0)
        return result;

    const AVFrame& frame = *next.frame;
    const std::int64_t timestamp = frame.best_effort_timestamp != AV_NOPTS_VALUE
                                       ? frame.best_effort_timestamp
                                       : timestampAt(current.span.value_or(TickSpan{}).end + 1);
    next.span = TickSpan{ticksAt(timestamp), ticksAt(saturatingAdd(timestamp, frame.pkt_duration))};
    return 0;
}

Ticks FrameReader::ticksAt(std::int64_t timestamp) const {
    const Ticks time = av_rescale_q(saturatingSubtract(timestamp, origin), stream.time_base, tickBase);
    return std::clamp(time, -longestRunUp, duration_);
}

/// The last timestamp that rounds to the tick or an earlier one.
std::int64_t FrameReader::timestampAt(Ticks time) const {
    constexpr AVRational halfTicks{1, 2 * ticksPerSecond};
    const std::int64_t firstBeyond = av_rescale_q_rnd(2 * time + 1, halfTicks, stream.time_base, AV_ROUND_UP);
    return saturatingAdd(saturatingSubtract(firstBeyond, 1), origin);
}

} // namespace qm::host
