// The real application's picture, read from the screen's pixels, against the stand-in RX's true playhead: parked,
// jumping and playing, and all of it again while the same process makes another proxy. No sample is left out: the
// drift counts from the moment the editor starts to play.

#include "QMCore/model/PollPolicy.h"
#include "QMCore/support/Numbers.h"
#include "QMCore/support/Text.h"
#include "QMHost/portable/PosixFileSystem.h"
#include "QMHost/portable/SystemClock.h"
#include "bench/common/Figures.h"
#include "bench/common/FollowScene.h"
#include "tests/support/Must.h"
#include "tests/support/Waiting.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

namespace qm::bench {
namespace {

using testing::must;
using testing::TestMovie;

constexpr int positions = 200;
constexpr double playSeconds = 60;
constexpr double tabSeconds = playSeconds + 4;
/// A frame that hasn't come by then is wrong, and its jump counts as this long.
constexpr double longestJump = 2;

class Measurement {
public:
    Measurement(FollowScene& scene, std::string prefix) : scene(scene), prefix(std::move(prefix)) {}

    /// Anywhere within a frame, on whole milliseconds since RX's clock shows no finer. The frame must come, and still
    /// be there after a rest whose length varies, so that the jumps fall on every phase of the polling.
    void parkAndJump() {
        std::mt19937 random(1);
        std::uniform_int_distribution milliseconds(0, static_cast<int>(tabSeconds * 1000) - 1);
        std::uniform_real_distribution rest(0.1, 0.2);
        std::vector<double> jumps;
        int wrong = 0;
        for (int position = 0; position < positions; ++position) {
            const double start = clock.uptime();
            scene.editor.seek(milliseconds(random) / 1000.0);
            const std::int64_t wanted = scene.expectedFrame();
            while (shownFrame() != wanted && clock.uptime() - start < longestJump)
                clock.sleep(0.001);
            jumps.push_back(clock.uptime() - start);
            clock.sleep(rest(random));
            wrong += shownFrame() == wanted ? 0 : 1;
        }
        const double limit = PollPolicy::forEditor(EditorKind::rx).editorReadInterval() + scene.movie.startOf(1);
        report(prefix + "wrong_frames", wrong, "frames");
        report(prefix + "jump_median", median(jumps) * 1000, "ms");
        report(prefix + "jump_p95", percentile(jumps, 0.95) * 1000, "ms");
        report(prefix + "jump_limit", limit * 1000, "ms");
    }

    void play() {
        scene.frameAfterSeek(1);
        scene.editor.play();
        const testing::TruePlayhead playhead = scene.editor.playhead();
        std::vector<double> drifts;
        while (clock.uptime() - playhead.uptime < playSeconds) {
            drifts.push_back(drift(playhead));
            clock.sleep(0.005);
        }
        scene.editor.stop();
        const auto exact = static_cast<double>(std::ranges::count(drifts, 0));
        report(prefix + "drift_p95_frames", percentile(drifts, 0.95), "frames");
        report(prefix + "drift_max_frames", percentile(drifts, 1), "frames");
        report(prefix + "exact_frame_percent", 100 * exact / static_cast<double>(drifts.size()), "%");
    }

    /// The application counts them itself, and tells at the send-back.
    void endWithHardResyncs() {
        scene.endFollow();
        const std::string count = split(split(scene.app.waitForLog("SUMMARY · "), "hard resyncs ").at(1), " ").front();
        report(prefix + "hard_resyncs", must(parseDouble(count)), "seeks");
    }

private:
    std::optional<std::int64_t> shownFrame() { return TestMovie::frameNumber(scene.stage.screen().grab(bars)); }

    /// The screen is read at some moment between two looks at the clock, so any frame due between them is right.
    double drift(const testing::TruePlayhead& playhead) {
        const std::int64_t earliest = scene.frameAt(playhead.at(clock.uptime()));
        const std::optional<std::int64_t> shown = shownFrame();
        const std::int64_t latest = scene.frameAt(playhead.at(clock.uptime()));
        return shown ? static_cast<double>(std::abs(*shown - std::clamp(*shown, earliest, latest)))
                     : std::numeric_limits<double>::infinity();
    }

    FollowScene& scene;
    const std::string prefix;
    host::SystemClock clock;
    const TopLeftRect picture = scene.waitForPicture().content;
    const TopLeftRect bars{picture.x, picture.y + std::round(picture.height * 0.68), picture.width, 3};
};

/// Writes an hour-long 2160-line cut over the movie. The open send plays on from the proxy that it has.
void startAnotherProxy(FollowScene& scene) {
    constexpr int loops = 1800;
    const TestMovie piece{.width = 3840, .height = 2160, .codec = TestMovie::Codec::h264};
    const Path cut = scene.stage.folder() / "New cut.mov";
    scene.stage.run({Path("ffmpeg"),
                     {"-v", "error", "-stream_loop", fmt::format("{}", loops - 1), "-i",
                      piece.write(scene.stage.folder() / "Piece.mov").string(), "-c", "copy", "-timecode",
                      piece.timecode, cut.string()}});
    must(host::PosixFileSystem().move(cut, scene.movieFile));
    scene.session.movies.at(0).length = scene.session.videoTrack.at(0).duration = loops * piece.frames;
    scene.proTools.update(scene.session);
    scene.app.waitForLog("PROXY · made by ");
}

void run() {
    FollowScene scene(tabSeconds);
    for (const bool makingProxy : {false, true}) {
        scene.follow(FollowScene::longClip);
        if (makingProxy)
            startAnotherProxy(scene);
        Measurement measurement(scene, makingProxy ? "follow.making_proxy." : "follow.");
        // At rest the editor is read less often; the limit on jumps is for someone at work.
        scene.frameAfterSeek(1);
        measurement.parkAndJump();
        measurement.play();
        measurement.endWithHardResyncs();
    }
    if (!scene.app.logLines("PROXY · ready").empty() || !scene.app.logLines("PROXY · not made").empty())
        throw std::runtime_error("the other proxy's job didn't last through the measurement");
}

} // namespace
} // namespace qm::bench

int main() {
    qm::bench::run();
}
