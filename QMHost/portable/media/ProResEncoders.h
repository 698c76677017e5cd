#pragma once

#include "QMHost/portable/media/FFmpeg.h"

#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace qm::host::ffmpeg {

/// Scales frames and encodes them as ProRes 422 Proxy. No ProRes frame depends on another, so each core takes whole
/// frames through both steps, and only the order of the results is kept. Its threads inherit the priority of the one
/// that makes it.
class ProResEncoders {
public:
    /// The pictures take their colours' coding from `sample`, a frame of the source.
    static MediaResult<std::unique_ptr<ProResEncoders>> open(int width, int height, const AVFrame& sample);
    ~ProResEncoders();

    /// The settings of the stream that comes out.
    const AVCodecContext& settings() const;

    /// Once it is full, a result must be taken before more is added: that bounds the memory in use.
    bool isFull() const;
    bool isEmpty() const { return results.empty(); }
    void add(Frame frame);
    /// Waits for the oldest frame's packet, which has the frame's `pts` and `pkt_duration`.
    MediaResult<Packet> take();

private:
    class Encoder;
    using Work = std::packaged_task<MediaResult<Packet>(Encoder&)>;

    explicit ProResEncoders(Codec settings);
    void serve(Encoder& encoder);

    Codec settings_;
    std::vector<std::unique_ptr<Encoder>> encoders;
    std::vector<std::thread> threads;
    std::deque<std::future<MediaResult<Packet>>> results;

    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Work> waiting;
    bool closing = false;
};

} // namespace qm::host::ffmpeg
