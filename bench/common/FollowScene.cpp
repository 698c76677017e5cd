/*
 * Sets up a simulated session for the benchmarks and starts the application on it, then sends
 * clips and takes them back, waiting each time for the picture to follow.
 */
#include "bench/common/FollowScene.h"

#include "QMCore/support/Numbers.h"

#include <stdexcept>

namespace qm::bench {
namespace {

testing::TestMovie movieLasting(double seconds) {
    testing::TestMovie movie{.width = 1280, .height = 720, .grain = true};
    movie.frames = roundedInt(seconds * movie.rate.perSecond());
    return movie;
}

} // namespace

FollowScene::FollowScene(double tabSeconds)
    : Studio({.movie = movieLasting(tabSeconds + 1), .stage = {.screen = {2080, 1000}}}) {
    const auto samples = [](double seconds) { return roundedInt(seconds * sampleRate); };
    // The long clip leaves a handle free at both ends of the tab; the short one begins where it
    // stops.
    session.tracks.at(0).clips = {{"Long", samples(handle), samples(tabSeconds - handle)},
                                  {"Short", samples(tabSeconds - handle), samples(tabSeconds - 1)}};
    proTools.update(session);
    proTools.tell("video place", 1060, 60, 960, 540);
    editor.place({40, 660, 860, 300});
    start();
}

void FollowScene::follow(std::size_t clip) {
    send(clip);
    if (const std::int64_t first = frameAt(0); awaitFrame(first) != first)
        throw std::runtime_error("the send's first frame doesn't show");
}

void FollowScene::endFollow() {
    sendBack();
    waitForNoPicture();
}

} // namespace qm::bench
