// From a seek command until the frame's pixels are on the X server's screen: the picture window beside mpv, and
// beside the decoding and converting that no player can do without. The ratio takes mpv's own word for when it is done.

#include "QMHost/portable/media/BandThreads.h"
#include "QMHost/portable/media/FFmpeg.h"
#include "QMHost/portable/media/FrameScaler.h"
#include "bench/common/Figures.h"
#include "tests/harness/StagedPicture.h"
#include "tests/harness/TestMovie.h"
#include "tests/support/Waiting.h"

#include <QEventLoop>
#include <QLocalSocket>

#include <fmt/core.h>

#include <thread>

namespace qm::bench {
namespace {

using testing::TestMovie;

// Each player gets the same 100 targets, in the same order, from frameOfSeek.
constexpr int seeks = 100;
/// Seeks come at about the pace of the editor's readings, not back to back.
constexpr double pause = 0.04;
constexpr TopLeftRect area{100, 100, 1280, 720};

const TestMovie movie{.width = 1280, .height = 720, .frames = 240, .grain = true};

// Gives 97, 194, 51, 148 and so on. As 97 and 240 share no factor, the 100 targets all differ and
// none is frame 0. That matters because awaitFrame would take a frame that is already on the
// screen for an instant success.
std::int64_t frameOfSeek(int seek) {
    return (seek + 1) * 97 % movie.frames;
}

/// The seconds from the command until another thread sees the frame on the screen. The main queue runs meanwhile.
double awaitFrame(testing::StagedPicture& staged, const TopLeftRect& picture, std::int64_t frame,
                  const std::function<void()>& command) {
    // Grabs a strip of three rows instead of the whole picture, which keeps each poll short. For a
    // picture 720 high at y 100, the strip starts at 100 + 490 = 590.
    const TopLeftRect bars{picture.x, picture.y + std::round(picture.height * 0.68), picture.width, 3};
    host::Clock& clock = staged.real.clock;
    QEventLoop loop;
    // Written by the watcher and read here only after the join, so it needs no lock.
    std::optional<double> seenAt;
    std::thread watcher([&, giveUpAt = clock.uptime() + testing::patience] {
        while (!seenAt && clock.uptime() < giveUpAt) {
            // The time found can be late by one round of the loop: this sleep of 0.2 ms and a
            // grab.
            clock.sleep(0.0002);
            if (TestMovie::frameNumber(staged.stage.screen().grab(bars)) == frame)
                seenAt = clock.uptime();
        }
        // Posted, not called, because a quit before exec has begun would be lost. It is posted
        // after giving up too, so that exec ends either way.
        staged.real.scheduler.main().post([&] { loop.quit(); });
    });
    const double commandedAt = clock.uptime();
    command();
    loop.exec();
    // The join comes before the throw: destroying a thread that is still joinable would end the
    // program.
    watcher.join();
    if (!seenAt)
        throw std::runtime_error(fmt::format("frame {} never showed", frame));
    return *seenAt - commandedAt;
}

std::vector<double> timeSeeks(testing::StagedPicture& staged, const TopLeftRect& picture,
                              const std::function<void(std::int64_t frame)>& seekTo) {
    // Waits, untimed, until frame 0 shows, so that the first seek starts from a picture that is up
    // and from a known frame.
    awaitFrame(staged, picture, 0, [] {});
    std::vector<double> times;
    for (int seek = 0; seek < seeks; ++seek) {
        testing::letTimePass(pause);
        times.push_back(awaitFrame(staged, picture, frameOfSeek(seek), [&] { seekTo(frameOfSeek(seek)); }));
    }
    return times;
}

std::vector<double> timeOurs(testing::StagedPicture& staged, const Path& file) {
    PictureWindow& picture = staged.picture;
    picture.load(file);
    // The window is made larger by its border on each side, so that the picture inside it covers
    // exactly the area that is watched.
    picture.show(staged.flip(area.insetBy(-picture.border(), -picture.border())), VideoPlacement::front);
    // Aims at the middle of the frame, so that a small rounding error in the time can't tip the
    // seek into a neighbouring frame.
    auto times =
        timeSeeks(staged, area, [&](std::int64_t frame) { picture.apply({SeekCommand{movie.middleOf(frame)}}); });
    // Clears the screen for mpv, whose window is asked for at the same place.
    picture.hide();
    return times;
}

struct MpvTimes {
    std::vector<double> onScreen;
    /// Until it says that the seek is done. Paused, it may hand the frame to the X server a frame's time later.
    std::vector<double> reported;
};

MpvTimes timeMpv(testing::StagedPicture& staged, const Path& file) {
    const Path socket = staged.stage.folder() / "mpv";
    const auto mpv = staged.stage.launch(
        {Path("mpv"),
         {"--no-config", "--no-terminal", "--no-audio", "--no-border", "--no-osc", "--osd-level=0", "--vo=x11",
          "--pause", "--keep-open", fmt::format("--geometry={}x{}+{}+{}", area.width, area.height, area.x, area.y),
          "--input-ipc-server=" + socket.string(), file.string()}});
    // Watches where the window really came up, which needn't be where the geometry asked for it.
    const TopLeftRect picture = staged.stage.screen().waitForWindow({.owner = mpv->id()}).content;
    QLocalSocket control;
    control.connectToServer(socket.c_str());
    if (!control.waitForConnected())
        throw std::runtime_error("mpv takes no commands");

    MpvTimes times;
    std::optional<double> commandedAt;
    // mpv also sends playback-restart when it first starts the file; commandedAt is still empty
    // then, so that one isn't counted. The handler runs in the event loop of awaitFrame, on the
    // thread that sets commandedAt.
    QObject::connect(&control, &QLocalSocket::readyRead, [&] {
        if (control.readAll().contains("playback-restart") && commandedAt)
            times.reported.push_back(staged.real.clock.uptime() - *commandedAt);
    });
    times.onScreen = timeSeeks(staged, picture, [&](std::int64_t frame) {
        commandedAt = staged.real.clock.uptime();
        // It shows the first frame that starts at or after the time.
        control.write(fmt::format("seek {} absolute+exact\n", movie.startOf(frame)).c_str());
        // Sends the command at once; otherwise it would wait in the socket's buffer for the event
        // loop, and mpv would be charged for the delay.
        control.flush();
    });
    // The handler refers to locals of this function, so it is cut off before they go.
    control.disconnect();
    mpv->terminate();
    return times;
}

// Measures a floor for the other two: seeking, decoding and converting, with no window or screen.
// The decoder, scaler and threads are made once, outside the timing, as a player would keep them
// between seeks.
std::vector<double> timeBare(host::Clock& clock, const Path& file) {
    namespace ffmpeg = host::ffmpeg;
    const ffmpeg::Input input = ffmpeg::openInput(file).value();
    const AVStream& stream = *ffmpeg::videoStream(*input);
    const ffmpeg::Codec decoder = ffmpeg::openDecoder(stream, ffmpeg::Threading::lowLatency).value();
    const ffmpeg::Frame frame = ffmpeg::makeFrame();
    host::FrameScaler scaler;
    host::BandThreads threads(ffmpeg::lowLatencyThreads() - 1);
    std::vector<double> times;
    for (int seek = 0; seek < seeks; ++seek) {
        clock.sleep(pause);
        times.push_back(secondsTaken([&] {
            // Dividing by the time base turns seconds into the stream's ticks: 1.5 s at 1/24000 is
            // 36000. BACKWARD goes to the key frame at or before that point.
            const double timestamp = movie.middleOf(frameOfSeek(seek)) / av_q2d(stream.time_base);
            av_seek_frame(input.get(), stream.index, std::llround(timestamp), AVSEEK_FLAG_BACKWARD);
            // The target size is the movie's own, so the scaler has the pixels to convert but no
            // resizing to do. It runs only if decoding succeeded.
            if (ffmpeg::decodeNext(*input, stream, *decoder, *frame) < 0 ||
                !scaler.scale(*frame, {movie.width, movie.height},
                              [&](int count, const std::function<void(int)>& job) { threads.run(count, job); }))
                throw std::runtime_error("the movie doesn't decode");
        }));
    }
    return times;
}

} // namespace
} // namespace qm::bench

int main() {
    using namespace qm::bench;
    qm::testing::StagedPicture staged;
    const qm::Path file = movie.write(staged.stage.folder() / "proxy.mov");
    // The three are timed one after another on the same file, so that they don't compete for the
    // processor or the screen.
    const std::vector<double> ours = timeOurs(staged, file);
    // The order follows the fields of MpvTimes: the second, mpv, holds the times it reported
    // itself, and the ratio to mpv below rests on those.
    const auto [mpvOnScreen, mpv] = timeMpv(staged, file);
    const std::vector<double> bare = timeBare(staged.real.clock, file);

    report("seek.ours", median(ours) * 1000, "ms");
    report("seek.ours_p95", percentile(ours, 0.95) * 1000, "ms");
    report("seek.mpv", median(mpv) * 1000, "ms");
    report("seek.mpv_p95", percentile(mpv, 0.95) * 1000, "ms");
    report("seek.mpv_on_screen", median(mpvOnScreen) * 1000, "ms");
    report("seek.bare", median(bare) * 1000, "ms");
    report("seek.vs_bare", median(ours) / median(bare), "ratio");
    report("seek.vs_mpv", median(ours) / median(mpv), "ratio");
}
