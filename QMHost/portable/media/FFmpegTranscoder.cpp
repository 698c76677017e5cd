#include "QMHost/portable/media/FFmpegTranscoder.h"

#include "QMCore/support/Numbers.h"
#include "QMHost/portable/media/FFmpeg.h"
#include "QMHost/portable/media/ProResEncoders.h"
#include "QMHost/portable/media/QuickTimeWriter.h"
#include "QMHost/portable/media/StreamFacts.h"

#include <algorithm>
#include <span>

namespace qm::host {
namespace {

using Failure = MovieTranscoder::Failure;
using Step = Failure::Step;

tl::unexpected<Failure> failAt(Step step, const MediaError& error) {
    return failWith(Failure{step, error.description});
}

/// The demuxer takes a file that ends early for a shorter movie.
bool isCutOff(AVFormatContext& input, AVStream& stream) {
    const std::int64_t fileSize = avio_size(input.pb);
    for (int i = 0; fileSize >= 0 && i < avformat_index_get_entries_count(&stream); ++i)
        if (const AVIndexEntry* entry = avformat_index_get_entry(&stream, i); entry->pos > fileSize - entry->size)
            return true;
    return false;
}

/// Whether the header of a QuickTime or MPEG-4 file tells all that making a proxy of its picture needs: its size, its
/// span and a steady rate. Reading the first packets too decodes a frame on one thread, which for 8K takes half as long
/// as decoding the whole second after it on all cores.
bool headerDescribesPicture(const AVFormatContext& input) {
    const AVStream* stream = ffmpeg::videoStream(input);
    if (!stream || !ffmpeg::hasOwnTimeline(input))
        return false;
    const AVCodecParameters& codec = *stream->codecpar;
    const AVRational steady = stream->r_frame_rate;
    return codec.width > 0 && codec.height > 0 && stream->start_time != AV_NOPTS_VALUE &&
           stream->duration != AV_NOPTS_VALUE && steady.num > 0 && steady.den > 0 &&
           av_cmp_q(steady, stream->avg_frame_rate) == 0;
}

/// A movie's frames in the order of showing, with their times and lengths in the new movie's ticks.
class FrameSource {
public:
    static Result<FrameSource, Failure> open(const Path& movie, int timeScale) {
        auto input = ffmpeg::openInput(movie, ffmpeg::StreamParameters::headerOnly);
        if (input && !headerDescribesPicture(**input))
            input = ffmpeg::openInput(movie);
        if (!input)
            return failAt(Step::startReading, input.error());
        AVStream* stream = ffmpeg::videoStream(**input);
        if (!stream)
            return failWith(Failure{Step::readerOutput});
        if (isCutOff(**input, *stream))
            return failWith(Failure{Step::reading, "the file is cut off"});
        for (AVStream* other : std::span((*input)->streams, (*input)->nb_streams))
            other->discard = other == stream ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
        auto decoder = ffmpeg::openDecoder(*stream, ffmpeg::Threading::throughput);
        if (!decoder)
            return failAt(Step::startReading, decoder.error());
        return FrameSource(std::move(*input), *stream, std::move(*decoder), timeScale);
    }

    const AVStream& stream() const { return track; }
    AVRational frameRate() const { return rate; }

    /// Null after the last.
    MediaResult<ffmpeg::Frame> next() {
        ffmpeg::Frame frame = ffmpeg::makeFrame();
        const int result = ffmpeg::decodeNext(*input, track, *decoder, *frame);
        if (result == AVERROR_EOF && lastStart >= 0)
            return nullptr;
        if (result < 0)
            return failWith(ffmpeg::error(result));
        const std::int64_t stamp = frame->best_effort_timestamp;
        if (!origin && stamp != AV_NOPTS_VALUE)
            origin = saturatingSubtract(stamp, av_rescale_q(lastEnd, tick, track.time_base));
        const std::int64_t start = stamp == AV_NOPTS_VALUE ? lastEnd : ticks(saturatingSubtract(stamp, *origin));
        lastStart = std::max(start, saturatingAdd(lastStart, 1));
        frame->pts = lastStart;
        frame->pkt_duration = frame->pkt_duration > 0 ? ticks(frame->pkt_duration) : frameDuration;
        lastEnd = std::max(lastEnd, saturatingAdd(frame->pts, frame->pkt_duration));
        return frame;
    }

    /// Where the picture ends: where its track says, unless that would lose a frame that has been read.
    std::int64_t end() const {
        if (!origin || track.duration == AV_NOPTS_VALUE || track.start_time == AV_NOPTS_VALUE)
            return lastEnd;
        const std::int64_t trackEnd =
            ticks(saturatingAdd(saturatingSubtract(track.start_time, *origin), track.duration));
        return trackEnd > lastEnd - frameDuration ? trackEnd : lastEnd;
    }

private:
    FrameSource(ffmpeg::Input opened, AVStream& stream, ffmpeg::Codec decoder, int timeScale)
        : input(std::move(opened)), track(stream), decoder(std::move(decoder)), tick{1, timeScale},
          rate(ffmpeg::nominalFrameRate(*input, stream)) {
        if (rate.num > 0)
            frameDuration = std::max<std::int64_t>(av_rescale_q(1, av_inv_q(rate), tick), 1);
        if (ffmpeg::hasOwnTimeline(*input))
            origin = 0;
    }

    std::int64_t ticks(std::int64_t sourceTime) const { return av_rescale_q(sourceTime, track.time_base, tick); }

    ffmpeg::Input input;
    AVStream& track;
    ffmpeg::Codec decoder;
    AVRational tick;
    AVRational rate;
    std::int64_t frameDuration = 1;
    /// Time zero in the source's own ticks. QuickTime and MPEG-4 files have a timeline that starts at 0; the clocks of
    /// other containers start anywhere, so there it is the first frame's time.
    std::optional<std::int64_t> origin;
    std::int64_t lastStart = -1;
    std::int64_t lastEnd = 0;
};

} // namespace

Result<void, Failure> FFmpegTranscoder::transcode(const Request& request, const Callbacks& callbacks) {
    auto source = FrameSource::open(request.source, request.timeScale);
    if (!source)
        return failWith(source.error());
    auto frame = source->next();
    if (!frame)
        return failAt(Step::startReading, frame.error());
    const auto opened = ffmpeg::ProResEncoders::open(request.width, request.height, **frame);
    if (!opened)
        return failAt(Step::settings, opened.error());
    ffmpeg::ProResEncoders& encoders = **opened;
    auto writer = ffmpeg::QuickTimeWriter::open(request, encoders.settings(), source->frameRate(), source->end(),
                                                source->stream());
    if (!writer)
        return failAt(Step::startWriting, writer.error());

    while (!callbacks.shouldStop()) {
        for (; frame && *frame && !encoders.isFull(); frame = source->next())
            encoders.add(std::move(*frame));
        if (!frame)
            return failAt(Step::reading, frame.error());
        if (encoders.isEmpty()) {
            if (const auto finished = writer->finish(source->end()); !finished)
                return failAt(Step::finishing, finished.error());
            return {};
        }
        auto packet = encoders.take();
        if (!packet)
            return failAt(Step::writing, packet.error());
        const double seconds = static_cast<double>((*packet)->pts) / request.timeScale;
        if (const auto appended = writer->append(std::move(*packet)); !appended)
            return failAt(Step::writing, appended.error());
        callbacks.onFrame(seconds);
    }
    return failWith(Failure{Step::stopped});
}

Result<> FFmpegTranscoder::completeTimecodeTrack(const Path& movie) {
    return ffmpeg::completeTimecodeTrack(movie).map_error(&MediaError::plain);
}

} // namespace qm::host
