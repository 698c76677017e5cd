#include "QMHost/portable/media/FFmpegMovieProbe.h"

#include "QMHost/portable/Descriptor.h"
#include "QMHost/portable/SystemError.h"
#include "QMHost/portable/media/FFmpeg.h"
#include "QMHost/portable/media/QuickTimeTimecode.h"
#include "QMHost/portable/media/StreamFacts.h"

extern "C" {
#include <libavutil/bswap.h>
#include <libavutil/mem.h>
#include <libavutil/murmur3.h>
}

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <future>
#include <limits>
#include <memory>
#include <new>
#include <span>
#include <thread>
#include <vector>

namespace qm::host {
namespace {

constexpr std::size_t mostKnownMovies = 8;
/// At each end of a movie's file, of the bytes that its identity holds.
constexpr off_t endBytes = 64 * 1024;

/// A read from a dead drive can't be interrupted, so the load has a thread of its own, which is left behind when the
/// time is up. Absent then.
template <class T>
std::optional<T> loadWithin(double seconds, T (*load)(const Path&), const Path& movie) {
    std::packaged_task<T(const Path&)> task(load);
    std::future<T> result = task.get_future();
    std::thread(std::move(task), movie).detach();
    if (result.wait_for(std::chrono::duration<double>(seconds)) != std::future_status::ready)
        return std::nullopt;
    return result.get();
}

template <class T>
T syncLoad(double seconds, T (*load)(const Path&), const Path& movie) {
    return loadWithin(seconds, load, movie).value_or(T{});
}

PictureTrack pictureTrack(AVFormatContext& input, AVStream& stream) {
    const std::uint32_t tag = stream.codecpar->codec_tag;
    return {.codec = tag != 0 ? std::optional(av_bswap32(tag)) : std::nullopt,
            .naturalSize = ffmpeg::displaySize(stream),
            .shownSize = ffmpeg::shownSize(stream),
            .nominalFrameRate = av_q2d(ffmpeg::nominalFrameRate(input, stream)),
            .naturalTimeScale = stream.time_base.den};
}

/// A VC-2 stream ends in a unit of its own, which holds no picture.
bool holdsPicture(const AVStream& stream, const AVPacket& packet) {
    constexpr int endOfSequence = 0x10;
    const bool ending = stream.codecpar->codec_id == AV_CODEC_ID_DIRAC && packet.size >= 5 &&
                        std::memcmp(packet.data, "BBCD", 4) == 0 && packet.data[4] == endOfSequence;
    return packet.size > 0 && !ending;
}

/// A QuickTime file lists its frames, with those that an edit leaves out marked as such.
std::optional<PictureFrames> listedFrames(AVStream& stream) {
    if (stream.start_time == AV_NOPTS_VALUE || stream.duration == AV_NOPTS_VALUE)
        return std::nullopt;
    const double tick = av_q2d(stream.time_base);
    PictureFrames frames{.start = static_cast<double>(stream.start_time) * tick,
                         .end = static_cast<double>(stream.start_time + stream.duration) * tick};
    for (int i = 0; i < avformat_index_get_entries_count(&stream); ++i)
        if (!(avformat_index_get_entry(&stream, i)->flags & AVINDEX_DISCARD_FRAME))
            ++frames.count;
    return frames;
}

/// When a frame that a decoder gives shows, after one that stops showing at `stopped`. Frames come out in the order of
/// showing, so one whose packet doesn't say when it shows, as a reordered picture of an MPEG program stream may not,
/// shows as the one before it stops; the first such, when it is decoded.
std::int64_t showsAfter(std::optional<std::int64_t> stopped, std::int64_t shows, std::int64_t decoded) {
    return shows != AV_NOPTS_VALUE ? shows : stopped.value_or(decoded);
}

/// Sends the decoder the packet with its number in place of its time, so that each frame comes out with its packet's
/// number whatever order it shows in. A frame that can't be decoded is not shown, and the decoder goes on with the
/// next. False when the packet couldn't be copied.
bool sendNumbered(AVCodecContext& decoder, const AVPacket& packet, std::int64_t number) {
    const ffmpeg::Packet numbered = ffmpeg::makePacket();
    if (av_packet_ref(numbered.get(), &packet) < 0)
        return false;
    numbered->pts = number;
    numbered->dts = AV_NOPTS_VALUE;
    ffmpeg::sendPacket(decoder, *numbered);
    return true;
}

/// Where the last of these frames to show stops showing, the first being a key frame, or `until` if that is later.
std::int64_t shownUntil(const AVStream& stream, std::span<const ffmpeg::Packet> packets, std::int64_t until) {
    const auto decoder = ffmpeg::openDecoder(stream, ffmpeg::Threading::lowLatency);
    if (!decoder)
        return until;
    const ffmpeg::Frame frame = ffmpeg::makeFrame();
    std::optional<std::int64_t> stopped;
    const auto receive = [&] {
        while (avcodec_receive_frame(decoder->get(), frame.get()) == 0) {
            const AVPacket& packet = *packets[static_cast<std::size_t>(frame->pts)];
            stopped = showsAfter(stopped, packet.pts, packet.dts) + std::max<std::int64_t>(packet.duration, 0);
            until = std::max(until, *stopped);
            av_frame_unref(frame.get());
        }
    };
    for (std::size_t n = 0; n < packets.size(); ++n) {
        if (!sendNumbered(**decoder, *packets[n], static_cast<std::int64_t>(n)))
            break;
        receive();
    }
    avcodec_send_packet(decoder->get(), nullptr);
    receive();
    return until;
}

/// The frames that a stream read through shows, and over which span. A recording cut from a longer one may begin with
/// frames that lean on others from before the cut, which a decoder doesn't show, and so may the frames that come next
/// after its first key frame and show before it. So the frames are decoded up to the first key frame after one has
/// shown, and every frame counts from there on. The picture starts with the first frame shown, as the transcoder takes
/// it. Where the packets of its last two key frames' groups don't all say when they show, those groups are decoded too,
/// for when the last frame shown stops.
class ShownFrames {
public:
    explicit ShownFrames(const AVStream& stream) : stream(stream) {
        // What isn't decoded here shows every frame.
        if (auto opened = ffmpeg::openDecoder(stream, ffmpeg::Threading::lowLatency))
            decoder = std::move(*opened);
    }

    void add(const AVPacket& packet) {
        const Sent facts{packet.pts, packet.pts != AV_NOPTS_VALUE ? packet.pts : packet.dts, packet.duration};
        if (count > 0 && (packet.flags & AV_PKT_FLAG_KEY) != 0 && (decoder || !firstKnown))
            settle();
        if (!decoder) {
            show(facts);
            if (!firstKnown)
                first = std::min(first, facts.time);
            keep(packet);
            return;
        }
        if (!sendNumbered(*decoder, packet, std::ssize(sent)))
            return;
        sent.push_back(facts);
        receive();
    }

    /// Gives the frames that the decoder holds back to show in order. From then on, frames only count.
    void settle() {
        if (decoder) {
            avcodec_send_packet(decoder.get(), nullptr);
            receive();
            decoder.reset();
            if (!firstKnown && count > 0)
                first = earliest;
        }
        firstKnown = firstKnown || count > 0;
    }

    /// Whether it is known when the first frame shows. Without a decoder, that is the earliest of the first group's.
    bool firstShown() const { return firstKnown; }

    /// When the first frame shows and the last stops, in the stream's ticks.
    std::optional<std::pair<std::int64_t, std::int64_t>> span() {
        if (decoder)
            settle();
        if (std::ranges::any_of(kept, [](const ffmpeg::Packet& packet) { return packet->pts == AV_NOPTS_VALUE; }))
            last = shownUntil(stream, kept, last);
        kept.clear();
        if (count == 0)
            return std::nullopt;
        return std::pair(first, last);
    }

    std::optional<PictureFrames> frames() {
        const auto shown = span();
        if (!shown)
            return std::nullopt;
        // Their time 0 is where the picture's clock starts.
        return PictureFrames{count, 0, static_cast<double>(shown->second - shown->first) * av_q2d(stream.time_base)};
    }

private:
    struct Sent {
        /// When it shows, where its packet says.
        std::int64_t shows;
        /// That, or when it is decoded, which may be earlier.
        std::int64_t time;
        std::int64_t duration;
    };

    void receive() {
        while (avcodec_receive_frame(decoder.get(), frame.get()) == 0) {
            if (frame->pts >= 0 && frame->pts < std::ssize(sent))
                showDecoded(sent[static_cast<std::size_t>(frame->pts)]);
            av_frame_unref(frame.get());
        }
    }

    /// Frames come out in the order of showing, so the first that says when it shows tells when those before it do.
    void showDecoded(const Sent& packet) {
        show(packet);
        stopped = showsAfter(stopped, packet.shows, packet.time) + std::max<std::int64_t>(packet.duration, 0);
        last = std::max(last, *stopped);
        if (firstKnown)
            return;
        if (packet.shows == AV_NOPTS_VALUE) {
            earliest = std::min(earliest, packet.time);
            before += std::max<std::int64_t>(packet.duration, 0);
            return;
        }
        first = packet.shows - before;
        firstKnown = true;
    }

    /// The packets of the last two key frames' groups, as long as there aren't too many to hold: the frames that show
    /// first in the last group may lean on the group before.
    void keep(const AVPacket& packet) {
        constexpr std::size_t mostKept = 1000;
        if ((packet.flags & AV_PKT_FLAG_KEY) != 0) {
            kept.erase(kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(lastGroup));
            lastGroup = kept.size();
        } else if (kept.empty() || kept.size() >= mostKept) {
            kept.clear();
            lastGroup = 0;
            return;
        }
        kept.push_back(ffmpeg::makePacket());
        if (av_packet_ref(kept.back().get(), &packet) < 0) {
            kept.clear();
            lastGroup = 0;
        }
    }

    void show(const Sent& packet) {
        ++count;
        last = std::max(last, packet.time + std::max<std::int64_t>(packet.duration, 0));
    }

    const AVStream& stream;
    ffmpeg::Codec decoder;
    const ffmpeg::Frame frame = ffmpeg::makeFrame();
    std::vector<Sent> sent;
    std::vector<ffmpeg::Packet> kept;
    /// Where the last group begins among them.
    std::size_t lastGroup = 0;
    std::int64_t count = 0;
    /// Whether the decoder has told when the first frame shows, or there is none to tell.
    bool firstKnown = false;
    std::int64_t first = std::numeric_limits<std::int64_t>::max();
    std::int64_t last = std::numeric_limits<std::int64_t>::min();
    /// When the last frame decoded stops showing.
    std::optional<std::int64_t> stopped;
    /// Of the frames shown before the first that says when it shows.
    std::int64_t earliest = std::numeric_limits<std::int64_t>::max();
    std::int64_t before = 0;
};

/// The next packet of the picture that holds one and says when; false at the end of the file.
bool readPicture(AVFormatContext& input, const AVStream& stream, AVPacket& packet) {
    while (av_read_frame(&input, &packet) >= 0) {
        if (packet.stream_index == stream.index && (packet.pts != AV_NOPTS_VALUE || packet.dts != AV_NOPTS_VALUE) &&
            holdsPicture(stream, packet))
            return true;
        av_packet_unref(&packet);
    }
    return false;
}

void readOnlyPicture(AVFormatContext& input, const AVStream& stream) {
    for (AVStream* other : std::span(input.streams, input.nb_streams))
        other->discard = other == &stream ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
}

/// Other containers are read through, every packet of the picture.
std::optional<PictureFrames> readFrames(AVFormatContext& input, AVStream& stream) {
    readOnlyPicture(input, stream);
    ShownFrames shown(stream);
    const ffmpeg::Packet packet = ffmpeg::makePacket();
    for (; readPicture(input, stream, *packet); av_packet_unref(packet.get()))
        shown.add(*packet);
    return shown.frames();
}

/// A container without a timeline of its own gives its length from its packets' times, those of frames that never
/// show among them, and may leave out the time of its last frame. So its time 0 is the first frame that its picture
/// shows, and it lasts until its streams end or its picture stops, if later: the picture is read to its first frame
/// shown, and then from a little before its end on.
std::optional<double> shownSeconds(AVFormatContext& input, AVStream& stream) {
    constexpr std::int64_t endRead = 10 * AV_TIME_BASE;
    constexpr AVRational microseconds{1, AV_TIME_BASE};
    if (input.duration < 0 || input.start_time == AV_NOPTS_VALUE)
        return std::nullopt;
    const std::int64_t end = av_rescale_q(input.start_time + input.duration, microseconds, stream.time_base);
    readOnlyPicture(input, stream);
    ShownFrames shown(stream);
    const ffmpeg::Packet packet = ffmpeg::makePacket();
    std::int64_t read = std::numeric_limits<std::int64_t>::min();
    for (; !shown.firstShown() && readPicture(input, stream, *packet); av_packet_unref(packet.get())) {
        shown.add(*packet);
        read = std::max(read, packet->dts != AV_NOPTS_VALUE ? packet->dts : packet->pts);
    }
    shown.settle();
    const std::int64_t fromEnd = end - av_rescale_q(endRead, microseconds, stream.time_base);
    if (fromEnd > read)
        av_seek_frame(&input, stream.index, fromEnd, AVSEEK_FLAG_BACKWARD);
    for (; readPicture(input, stream, *packet); av_packet_unref(packet.get()))
        shown.add(*packet);
    const auto span = shown.span();
    if (!span)
        return std::nullopt;
    return static_cast<double>(std::max(end, span->second) - span->first) * av_q2d(stream.time_base);
}

std::optional<MovieFacts> loadFacts(const Path& movie) {
    const auto input = ffmpeg::openInput(movie);
    if (!input)
        return std::nullopt;
    MovieFacts facts{.timecode = ffmpeg::readTimecodeTrack(**input)};
    if ((*input)->duration >= 0)
        facts.seconds = static_cast<double>((*input)->duration) / AV_TIME_BASE;
    facts.timelineStartsAtZero = ffmpeg::hasOwnTimeline(**input);
    if (AVStream* stream = ffmpeg::videoStream(**input)) {
        facts.picture = pictureTrack(**input, *stream);
        if (!facts.timelineStartsAtZero)
            if (const auto shown = shownSeconds(**input, *stream))
                facts.seconds = shown;
    }
    return facts;
}

std::optional<PictureFrames> loadPictureFrames(const Path& movie) {
    const auto input = ffmpeg::openInput(movie);
    AVStream* stream = input ? ffmpeg::videoStream(**input) : nullptr;
    if (!stream)
        return std::nullopt;
    if (ffmpeg::hasOwnTimeline(**input))
        return listedFrames(*stream);
    return readFrames(**input, *stream);
}

/// Whether the first frame in decoding order decodes. It needs no other, so it is sent alone and drained: that spares
/// decoding the frames that a decoder holds back to give them in showing order.
bool decodesAlone(AVFormatContext& input, const AVStream& stream, AVCodecContext& decoder, AVFrame& frame) {
    const ffmpeg::Packet packet = ffmpeg::makePacket();
    int result = 0;
    while ((result = av_read_frame(&input, packet.get())) >= 0 &&
           (packet->stream_index != stream.index || packet->size == 0))
        av_packet_unref(packet.get());
    return result >= 0 && ffmpeg::sendPacket(decoder, *packet) >= 0 && avcodec_send_packet(&decoder, nullptr) >= 0 &&
           avcodec_receive_frame(&decoder, &frame) == 0;
}

bool decodesInOrder(AVFormatContext& input, const AVStream& stream, AVCodecContext& decoder, AVFrame& frame) {
    return ffmpeg::decodeNext(input, stream, decoder, frame) == 0;
}

bool decodes(const Path& movie, ffmpeg::StreamParameters parameters,
             bool (*decode)(AVFormatContext&, const AVStream&, AVCodecContext&, AVFrame&)) {
    const auto input = ffmpeg::openInput(movie, parameters);
    const AVStream* stream = input ? ffmpeg::videoStream(**input) : nullptr;
    if (!stream)
        return false;
    const auto decoder = ffmpeg::openDecoder(*stream, ffmpeg::Threading::lowLatency);
    return decoder && decode(**input, *stream, **decoder, *ffmpeg::makeFrame());
}

/// First with what the container's header says, which is most often enough, and with the first frame alone; else with
/// what the first packets tell too, decoding on until a frame comes out.
bool decodeFirstFrame(const Path& movie) {
    return decodes(movie, ffmpeg::StreamParameters::headerOnly, decodesAlone) ||
           decodes(movie, ffmpeg::StreamParameters::read, decodesInOrder);
}

/// Adds the bytes from `offset` on, as many as there are up to `count`; false when they can't be read.
bool digest(AVMurMur3& hash, int file, off_t offset, off_t count) {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(count));
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        const ssize_t got = uninterrupted([&] {
            return ::pread(file, bytes.data() + filled, bytes.size() - filled, offset + static_cast<off_t>(filled));
        });
        if (got < 0)
            return false;
        if (got == 0)
            break;
        filled += static_cast<std::size_t>(got);
    }
    av_murmur3_update(&hash, bytes.data(), filled);
    return true;
}

/// Of the file's first and last bytes, or all of a short one.
std::optional<std::array<std::uint8_t, 16>> endsOf(int file, off_t size) {
    const std::unique_ptr<AVMurMur3, decltype(&av_free)> hash(av_murmur3_alloc(), &av_free);
    if (!hash)
        throw std::bad_alloc();
    av_murmur3_init(hash.get());
    const off_t head = std::min(size, endBytes);
    const off_t tail = std::max(head, size - endBytes);
    if (!digest(*hash, file, 0, head) || !digest(*hash, file, tail, size - tail))
        return std::nullopt;
    std::array<std::uint8_t, 16> ends{};
    av_murmur3_final(hash.get(), ends.data());
    return ends;
}

} // namespace

std::optional<MovieFacts> FFmpegMovieProbe::facts(const Path& movie) {
    const auto started = std::chrono::steady_clock::now();
    // Taken before the reading, so that a file written meanwhile is read again next time. The file's status comes
    // from the drive as its bytes do, within the same time.
    const auto looked = loadWithin(timeLimit, identityOf, movie);
    if (!looked)
        return std::nullopt;
    const std::optional<FileIdentity>& identity = *looked;
    if (identity) {
        const std::lock_guard lock(mutex);
        const auto same = std::ranges::find_if(
            known, [&](const Known& entry) { return entry.movie == movie && entry.identity == *identity; });
        if (same != known.end())
            return same->facts;
    }
    const std::chrono::duration<double> taken = std::chrono::steady_clock::now() - started;
    auto facts = syncLoad(timeLimit - taken.count(), loadFacts, movie);
    if (facts && identity) {
        const std::lock_guard lock(mutex);
        std::erase_if(known, [&](const Known& entry) { return entry.movie == movie; });
        if (known.size() >= mostKnownMovies)
            known.pop_front();
        known.push_back({movie, *identity, *facts});
    }
    return facts;
}

bool FFmpegMovieProbe::decodesFirstFrame(const Path& movie) {
    return syncLoad(timeLimit, decodeFirstFrame, movie);
}

bool FFmpegMovieProbe::FileIdentity::operator==(const FileIdentity& other) const {
    const auto same = [](timespec one, timespec another) {
        return one.tv_sec == another.tv_sec && one.tv_nsec == another.tv_nsec;
    };
    return volume == other.volume && number == other.number && size == other.size && same(modified, other.modified) &&
           ends == other.ends;
}

/// Only a plain file has one: what a pipe or a device gives may change at any time.
std::optional<FFmpegMovieProbe::FileIdentity> FFmpegMovieProbe::identityOf(const Path& movie) {
    const Descriptor file(uninterrupted([&] { return ::open(movie.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC); }));
    struct stat status {};
    if (!file || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    const auto ends = endsOf(file.get(), status.st_size);
    if (!ends)
        return std::nullopt;
    return FileIdentity{status.st_dev, status.st_ino, status.st_size, status.st_mtim, *ends};
}

std::optional<PictureFrames> FFmpegMovieProbe::pictureFrames(const Path& movie) {
    return syncLoad(timeLimit, loadPictureFrames, movie);
}

} // namespace qm::host
