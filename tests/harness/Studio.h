#pragma once

#include "QMCore/model/AppSettings.h"
#include "QMCore/model/BorderTint.h"
#include "tests/harness/Controls.h"
#include "tests/harness/EditorPeer.h"
#include "tests/harness/ProToolsPeer.h"
#include "tests/harness/QuillmarApp.h"
#include "tests/harness/Stage.h"
#include "tests/harness/TestMovie.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qm::testing {

struct StudioOptions {
    /// The session takes its rate: 23.976, 24, 25, 29.97 or 30.
    TestMovie movie = {.rate = {25, 1}, .frames = 600};
    /// In the stage's folder, unless the path is absolute.
    std::string movieFile = "Reel 1.mov";
    /// How many frames after the session's start the movie lies on the video track.
    std::int64_t movieAt = 0;
    /// Without settings it is a first launch.
    std::optional<AppSettings> settings = AppSettings{};
    /// Laid over the user defaults, in which the offer to move to Applications is suppressed.
    PropertyDictionary defaults = {};
    ProToolsOptions proTools = {.videoWindowOpen = true};
    /// The stand-in editor's command line; without one it is RX.
    std::vector<std::string> editor = {};
    /// Clear of Pro Tools' windows, and so of the picture over its video window. Absent leaves it where it opens.
    std::optional<TopLeftRect> editorFrame = TopLeftRect{40, 560, 860, 380};
    StageOptions stage = {};
};

/// The whole scene: the real Quillmar beside a stand-in editor and a stand-in Pro Tools, whose session starts at
/// 01:00:00:00 and has a movie that shows its frame numbers. Its track "Dialog" holds two clips, from 4 to 9 s and from
/// 13 to 19 s.
///
///     Studio studio;
///     studio.start();
///     studio.send();
///     EXPECT_EQ(studio.frameAfterSeek(3), 125);
///     studio.controls.chooseFromMenu({"Bypass"});
class Studio {
public:
    static constexpr std::int64_t sampleRate = 48000;
    /// What a tab holds on either side of its clip, in seconds.
    static constexpr double handle = 2;

    /// Quillmar isn't launched yet.
    explicit Studio(StudioOptions options = {});

    Stage stage;
    const TestMovie movie;
    /// As Pro Tools names it.
    const Path movieFile;
    /// After changing it, hand it to Pro Tools' update() or open().
    ProToolsSession session;
    ProToolsPeer proTools;
    EditorPeer editor;
    QuillmarApp app{stage};
    Controls controls{stage, [this] { return app.pid(); }};

    /// Launches Quillmar and waits until it watches for sends.
    void launch();
    /// Waits until Quillmar has made a proxy, in this launch or an earlier one.
    void waitForProxy();
    /// Both.
    void start();
    /// As Quillmar has stored them.
    AppSettings settings() const;

    /// Selects these clips of the first track, counted from 0, and gives the tabs that the editor would get.
    std::vector<Clip> select(std::size_t firstClip = 0, std::size_t lastClip = 0);
    /// The tabs for whatever `session` has selected: one for each clip on a selected track, cut to the selection.
    std::vector<Clip> selectedTabs();
    /// Sends those clips with the editor in front, and sets the log's mark. Doesn't wait for Quillmar.
    void beginSend(std::size_t firstClip = 0, std::size_t lastClip = 0);
    /// The same, and waits until Quillmar follows it and has read the editor.
    void send(std::size_t firstClip = 0, std::size_t lastClip = 0);
    /// Sends every tab back, and waits until Quillmar has seen it.
    void sendBack();

    /// Quillmar's picture window, while it is on the screen.
    std::optional<ShownWindow> picture();
    ShownWindow waitForPicture();
    void waitForNoPicture();
    /// What the screen shows within that window; absent without one, and while no frame or no border shows.
    std::optional<std::int64_t> frameOnScreen();
    std::optional<BorderTint> borderOnScreen();

    /// The movie's frame under a moment of one of the last send's tabs; it may lie outside the movie.
    std::int64_t frameAt(double seconds, std::int64_t tab = 1) const;
    /// The middle of that frame in the tab's time: where to park, since an editor's clock rounds.
    double middleOfFrameAt(double seconds, std::int64_t tab = 1) const;
    /// The frame under the editor's true playhead.
    std::int64_t expectedFrame();
    /// Waits for a frame to show, and gives the one that shows in the end.
    std::optional<std::int64_t> awaitFrame(std::int64_t frame);
    /// Parks the editor in the middle of the frame at that moment of the tab in front, and awaits that frame.
    std::optional<std::int64_t> frameAfterSeek(double seconds);

private:
    double movieSeconds(double seconds, std::int64_t tab) const;

    /// In seconds from the session's start.
    std::vector<double> tabStarts;
    /// The stand-in editor is RX, whose sends Quillmar sees through a watch of its Connect folder.
    bool editorIsRX = false;
};

} // namespace qm::testing
