#include "QMHost/portable/media/QuickTimeWriter.h"

#include "QMCore/support/Collections.h"
#include "QMHost/portable/Descriptor.h"
#include "QMHost/portable/media/QuickTimeTimecode.h"
#include "QMHost/portable/media/StreamFacts.h"

#include <fcntl.h>
#include <fmt/core.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>

namespace qm::host::ffmpeg {
namespace {

/// A timecode track keeps its frames per second in one byte, and has one sample that lasts as long as the picture.
/// The muxer aborts the whole process over a longer one.
constexpr double fastestTimecode = 255;
constexpr std::int64_t longestTimecodeSample = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t handedToDiskEvery = 8 << 20;

/// With a second to spare for a last frame that outlasts its track.
bool timecodeFits(AVRational frameRate, std::int64_t end, int timeScale) {
    return av_q2d(frameRate) <= fastestTimecode && end <= longestTimecodeSample - timeScale;
}

MediaResult<> checked(int result) {
    if (result < 0)
        return failWith(error(result));
    return {};
}

/// What the muxer can't write of a timecode track: its flags, its rate where the track's ticks don't hold it, and a
/// sample that lasts as long as the picture's place in the movie.
std::vector<FilePatch> timecodePatches(const MovieTranscoder::Request& request, std::int64_t end,
                                       AVRational frameRate) {
    AVIOContext* file = nullptr;
    if (!request.timecode || avio_open(&file, fileURL(request.destination).c_str(), AVIO_FLAG_READ) < 0)
        return {};
    std::vector<FilePatch> patches = timecodeLengthPatches(*file, end, request.timeScale);
    append(patches, timecodeRatePatches(*file, frameRate));
    if (const auto offset = timecodeFlagsOffset(*file)) {
        const auto flags = static_cast<char>(wrapsAt24HoursFlag | (request.timecode->dropFrame ? dropFrameFlag : 0));
        patches.push_back({*offset, std::string(1, flags)});
    }
    avio_close(file);
    return patches;
}

/// Success means that all of the file is on its disk.
int writePatches(const Path& movie, const std::vector<FilePatch>& patches) {
    const Descriptor file(::open(movie.c_str(), O_WRONLY | O_CLOEXEC));
    if (!file)
        return AVERROR(errno);
    for (const FilePatch& patch : patches)
        if (pwrite(file.get(), patch.bytes.data(), patch.bytes.size(), patch.offset) < 0)
            return AVERROR(errno);
    // A network volume may tell only now that it had no room. Some volumes can't be asked.
    return fsync(file.get()) == 0 || errno == EINVAL || errno == ENOTSUP ? 0 : AVERROR(errno);
}

} // namespace

void QuickTimeWriter::Close::operator()(AVFormatContext* output) const {
    avio_closep(&output->pb);
    avformat_free_context(output);
}

MediaResult<QuickTimeWriter> QuickTimeWriter::open(MovieTranscoder::Request request, const AVCodecContext& picture,
                                                   AVRational frameRate, std::int64_t expectedEnd,
                                                   const AVStream& source) {
    if (!timecodeFits(frameRate, expectedEnd, request.timeScale))
        request.timecode.reset();
    const std::string url = fileURL(request.destination);
    QuickTimeWriter writer(std::move(request), frameRate);
    AVFormatContext* output = nullptr;
    int result = avformat_alloc_output_context2(&output, nullptr, "mov", url.c_str());
    writer.output.reset(output);
    if (result >= 0)
        result = writer.addTrack(picture, frameRate, source);
    if (result >= 0)
        result = avio_open(&output->pb, url.c_str(), AVIO_FLAG_WRITE);
    if (result >= 0)
        result = writer.writeHeader();
    if (result < 0)
        return failWith(error(result));
    writer.pages = Descriptor(::open(writer.request.destination.c_str(), O_RDONLY | O_CLOEXEC));
    return writer;
}

int QuickTimeWriter::addTrack(const AVCodecContext& picture, AVRational frameRate, const AVStream& source) {
    AVStream* track = avformat_new_stream(output.get(), nullptr);
    if (!track)
        return AVERROR(ENOMEM);
    track->time_base = {1, request.timeScale};
    track->avg_frame_rate = frameRate;
    if (const auto turn = turnOf(source)) {
        std::uint8_t* matrix = av_stream_new_side_data(track, AV_PKT_DATA_DISPLAYMATRIX, sizeof *turn);
        if (!matrix)
            return AVERROR(ENOMEM);
        std::memcpy(matrix, turn->data(), sizeof *turn);
    }
    // A timecode of nothing but frames reaches the track as that very number. Its flags are set afterwards.
    if (request.timecode)
        av_dict_set(&track->metadata, "timecode", fmt::format("00:00:00:{}", request.timecode->frameNumber).c_str(), 0);
    return avcodec_parameters_from_context(track->codecpar, &picture);
}

int QuickTimeWriter::writeHeader() {
    AVDictionary* options = nullptr;
    av_dict_set_int(&options, "movie_timescale", request.timeScale, 0);
    av_dict_set_int(&options, "video_track_timescale", request.timeScale, 0);
    av_dict_set(&options, "movflags", "write_colr", 0);
    const int result = avformat_write_header(output.get(), &options);
    av_dict_free(&options);
    return result;
}

MediaResult<> QuickTimeWriter::append(Packet packet) {
    const int result = held ? writeHeld(packet->pts) : 0;
    held = std::move(packet);
    handToDisk();
    return checked(result);
}

/// Only starts the writing, and a volume that can't be asked is simply left to write at the end.
void QuickTimeWriter::handToDisk() {
    const std::int64_t written = avio_tell(output->pb);
    if (!pages || written - handedToDisk < handedToDiskEvery)
        return;
    sync_file_range(pages.get(), 0, 0, SYNC_FILE_RANGE_WRITE);
    handedToDisk = written;
}

int QuickTimeWriter::writeHeld(std::int64_t end) {
    if (end > held->pts)
        held->duration = end - held->pts;
    // Only a movie that understated its length gets this far.
    if (request.timecode && held->duration > longestTimecodeSample - held->pts)
        return AVERROR(EOVERFLOW);
    return av_write_frame(output.get(), held.get());
}

MediaResult<> QuickTimeWriter::finish(std::int64_t end) {
    int result = held ? writeHeld(end) : 0;
    if (result >= 0)
        result = av_write_trailer(output.get());
    if (result >= 0)
        result = avio_closep(&output->pb);
    return checked(result >= 0 ? completeClosedFile(end) : result);
}

int QuickTimeWriter::completeClosedFile(std::int64_t end) const {
    return writePatches(request.destination, timecodePatches(request, end, frameRate));
}

MediaResult<> completeTimecodeTrack(const Path& movie) {
    const auto input = openInput(movie);
    if (!input)
        return failWith(input.error());
    AVStream* picture = videoStream(**input);
    if (!picture || picture->time_base.num != 1 || picture->start_time == AV_NOPTS_VALUE ||
        picture->duration == AV_NOPTS_VALUE)
        return {};
    std::vector<FilePatch> patches =
        timecodeLengthPatches(*(*input)->pb, picture->start_time + picture->duration, picture->time_base.den);
    append(patches, timecodeRatePatches(*(*input)->pb, nominalFrameRate(**input, *picture)));
    if (patches.empty())
        return {};
    return checked(writePatches(movie, patches));
}

} // namespace qm::host::ffmpeg
