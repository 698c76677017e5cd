// What the real application costs: while it watches, while it plays (beside mpv, on the same proxy and in a window of
// the same size), and over 200 sends. It is one process throughout, the one that made the proxy. The X server's share
// counts for neither player.

#include "QMCore/support/Text.h"
#include "bench/common/Figures.h"
#include "bench/common/FollowScene.h"
#include "bench/footprint/Usage.h"
#include "tests/support/Waiting.h"

namespace qm::bench {
namespace {

using testing::letTimePass;

constexpr double watchSeconds = 30;
constexpr double playSeconds = 20;
/// Left out before each measurement, for either player: windows opening and playback starting.
constexpr double settleSeconds = 2;
constexpr int sends = 200;
/// The sends before those, in which caches fill.
constexpr int firstSends = 10;

/// With Pro Tools in front, which is when its session is read again and again.
void measureWatching(FollowScene& scene) {
    scene.stage.user().activate(scene.stage.screen().waitForWindow({.owner = scene.proTools.pid()}).number);
    letTimePass(settleSeconds);
    const Usage before = Usage::of(scene.app.pid());
    letTimePass(watchSeconds);
    const Usage after = Usage::of(scene.app.pid());
    report("footprint.idle_cpu_percent", after.cpuPercentSince(before), "%");
    report("footprint.idle_rss", after.residentMegabytes, "MB");
}

/// On the proxy that the picture plays from, to the left of it.
std::shared_ptr<host::ChildProcess> startMpv(FollowScene& scene) {
    const std::string proxy = split(scene.app.waitForLog("PICTURE · plays from "), "plays from ").at(1);
    const TopLeftRect picture = scene.waitForPicture().content;
    auto mpv = scene.stage.launch(
        {Path("mpv"),
         {"--no-config", "--no-terminal", "--no-audio", "--no-border", "--no-osc", "--osd-level=0", "--vo=x11",
          "--loop", fmt::format("--geometry={}x{}+0+{}", picture.width, picture.height, picture.y), proxy}});
    scene.stage.screen().waitForWindow({.owner = mpv->id()});
    return mpv;
}

/// Both play at once, so that whatever else the machine does weighs on them alike.
void measurePlaying(FollowScene& scene) {
    scene.follow(FollowScene::longClip);
    const auto mpvProcess = startMpv(scene);
    scene.editor.activate();
    scene.editor.play();
    letTimePass(settleSeconds);
    const Usage oursBefore = Usage::of(scene.app.pid());
    const Usage mpvBefore = Usage::of(mpvProcess->id());
    letTimePass(playSeconds);
    const Usage ours = Usage::of(scene.app.pid());
    const Usage mpv = Usage::of(mpvProcess->id());
    if (scene.frameOnScreen() < scene.frameAt(playSeconds))
        throw std::runtime_error("the picture didn't play");
    mpvProcess->terminate();
    scene.endFollow();

    report("footprint.cpu_percent", ours.cpuPercentSince(oursBefore), "%");
    report("footprint.mpv_cpu_percent", mpv.cpuPercentSince(mpvBefore), "%");
    report("footprint.cpu_vs_mpv", ours.cpuPercentSince(oursBefore) / mpv.cpuPercentSince(mpvBefore), "ratio");
    report("footprint.rss", ours.residentMegabytes, "MB");
    report("footprint.mpv_rss", mpv.residentMegabytes, "MB");
    report("footprint.rss_vs_mpv", ours.residentMegabytes / mpv.residentMegabytes, "ratio");
}

/// Each is followed until its picture shows, and sent back.
Usage afterSends(FollowScene& scene, int count) {
    for (int send = 0; send < count; ++send) {
        scene.follow(FollowScene::shortClip);
        scene.endFollow();
    }
    letTimePass(settleSeconds);
    return Usage::of(scene.app.pid());
}

void measureSends(FollowScene& scene) {
    const Usage before = afterSends(scene, firstSends);
    const Usage after = afterSends(scene, sends);
    report("footprint.sends", sends, "sends");
    report("footprint.sends_rss_growth", after.residentMegabytes - before.residentMegabytes, "MB");
    report("footprint.sends_thread_growth", after.threads - before.threads, "threads");
    report("footprint.sends_descriptor_growth", after.descriptors - before.descriptors, "descriptors");
}

} // namespace
} // namespace qm::bench

int main() {
    using namespace qm::bench;
    FollowScene scene(playSeconds + 4 * settleSeconds);
    measureWatching(scene);
    measurePlaying(scene);
    measureSends(scene);
}
