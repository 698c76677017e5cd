/*
 * Sets up the session, windows and app that both demos start from, then keeps the editor's offer
 * in step with the selection. The constructor works in a fixed order: the session and its first
 * offer, the windows, and only then the launch and the wait for the proxy. From there on
 * studio.session holds the session last seen, which offerSelection compares with the current one.
 */
#include "demo/Scene.h"

#include "QMCore/support/Numbers.h"

#include <algorithm>

namespace qm::demo {
namespace {

using testing::Studio;

constexpr Size largestLayout{1280, 780};
constexpr double gap = 16;
/// Window managers differ; this leaves room for most.
constexpr double titleBar = 24;
/// For Quillmar's icon, where the desktop has no tray.
constexpr double topMargin = 44;

// The movie's 900 frames at 25 a second last 36 seconds, so it reaches past the latest clip, which
// ends at 33.
testing::StudioOptions optionsFor(const std::string& editor, testing::StageOptions::Display display) {
    return {.movie =
                {.rate = {25, 1}, .width = 960, .height = 540, .frames = 900, .codec = testing::TestMovie::Codec::h264},
            .editor = {"--as", editor},
            .editorFrame = std::nullopt,
            .stage = {.display = display, .screen = largestLayout}};
}

testing::ProToolsSession::Clip clip(std::string name, double start, double end) {
    return {std::move(name), roundedInt(start * Studio::sampleRate), roundedInt(end * Studio::sampleRate)};
}

void place(testing::Peer& peer, const std::string& command, TopLeftRect frame) {
    peer.tell(command, roundedInt(frame.x), roundedInt(frame.y), roundedInt(frame.width), roundedInt(frame.height));
}

} // namespace

Scene::Scene(const std::string& editor, testing::StageOptions::Display display) : studio(optionsFor(editor, display)) {
    openSession();
    arrangeWindows();
    studio.app.launch();
    studio.waitForProxy();
}

void Scene::offerSelection() {
    const testing::ProToolsSession now = studio.proTools.session();
    // The exchange stores the new session while the old one is compared, so frequent calls make a
    // new offer only after a change.
    if (std::exchange(studio.session, now) != now)
        studio.editor.offer(studio.selectedTabs());
}

/// No two clips are equally long, since Acoustica's tabs are told apart by their lengths.
void Scene::openSession() {
    // The lengths are 7, 6 and 10 seconds, then 5, 4 and 4.5, then 30.5.
    studio.session.tracks = {
        {.name = "Dialog", .clips = {clip("Take 1", 4, 11), clip("Take 2", 13, 19), clip("Take 3", 22, 32)}},
        {.name = "Foley",
         .clips = {clip("Steps", 3, 8), clip("Door", 16, 20), clip("Keys", 26, 30.5)},
         .selected = false},
        {.name = "Ambience", .clips = {clip("Harbour", 2.5, 33)}, .channels = 2, .selected = false}};
    studio.proTools.update(studio.session);
    studio.editor.offer(studio.select(0, 1));
}

/// Pro Tools beside its video window, whose place the picture takes, and the editor below both.
void Scene::arrangeWindows() {
    const TopLeftRect screen = studio.proTools.screen();
    const double width = std::min(screen.width, largestLayout.width) - 2 * gap;
    const double left = screen.midX() - width / 2;
    const double top = screen.y + topMargin;
    const double bottom = screen.y + std::min(screen.height, largestLayout.height) - gap;
    // On a screen of 1280 by 780 at the origin, width is 1248, so the video is 574.08 wide and
    // 322.92 - 24 = 298.92 high: 16:9 with the title bar counted in.
    const Size video{width * 0.46, width * 0.46 * 9 / 16 - titleBar};
    // In the same example this is 44 + 24 + 298.92 + 16 + 24 = 406.92, which leaves the editor
    // 357.08 above the bottom gap.
    const double editorTop = top + titleBar + video.height + gap + titleBar;

    place(studio.proTools, "place", {left, top + titleBar, width - video.width - gap, video.height});
    place(studio.proTools, "video place", {left + width - video.width, top, video.width, video.height});
    place(studio.editor, "place", {left, editorTop, width, bottom - editorTop});
}

} // namespace qm::demo
