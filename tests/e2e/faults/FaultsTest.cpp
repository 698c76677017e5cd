#include "QMCore/model/SeenPlacements.h"
#include "QMCore/model/Timecode.h"
#include "QMCore/support/Collections.h"
#include "QMCore/support/Text.h"
#include "QMHost/portable/PosixFileSystem.h"
#include "tests/harness/JackServer.h"
#include "tests/harness/Studio.h"
#include "tests/harness/VideoSyncPeer.h"
#include "tests/support/MemoryDefaults.h"
#include "tests/support/Must.h"
#include "tests/support/Waiting.h"

#include <gmock/gmock.h>

namespace qm::testing {
namespace {

using ::testing::HasSubstr;

enum class Mode { ownPicture, proToolsVideo, videoSync };

constexpr FrameRate rate = FrameRate::fps25;
// In frames: 01:00:00:00, and Pro Tools' own cursor from there.
constexpr std::int64_t sessionStart = 90'000;
constexpr std::int64_t cursor = 510;

AppSettings settingsFor(Mode mode) {
    return {.placement = VideoPlacement::behind,
            .proxyHeight = 540,
            .shortcuts = {{"videoPlacement", Shortcut(9, Shortcut::command | Shortcut::option, "V")}},
            .driveVideoSync = mode == Mode::videoSync,
            .proToolsVideo = mode == Mode::proToolsVideo};
}

/// A send is being followed, and we owe Pro Tools something: our own picture has closed its video window, or its
/// video's drive has opened it.
class MidFollow : public ::testing::Test, public Studio {
protected:
    explicit MidFollow(Mode mode)
        : Studio({.movie = {.rate = {25, 1}, .frames = 300},
                  .movieFile = "Media/Reel 1.mov",
                  .movieAt = 37,
                  .settings = settingsFor(mode),
                  .proTools = {.videoWindowOpen = mode != Mode::proToolsVideo}}),
          mode(mode), wantedSettings(settingsFor(mode)), windowBelongsOpen(mode != Mode::proToolsVideo) {
        if (mode == Mode::videoSync) {
            // Quillmar is killed while it runs, and the server waits out each of its clients before it takes the
            // next run's.
            jack.emplace(stage, JackServerOptions{.waitForAClient = 3});
            videoSync.emplace(stage);
        }
        launch();
        if (mode != Mode::proToolsVideo)
            waitForProxy();
        send();
        expectFollowedTo(3);
        EXPECT_TRUE(eventually([&] { return proTools.videoWindowIsOpen() == (mode != Mode::ownPicture); }));
    }

    /// The server goes before its clients, which it would wait out one by one once they were killed.
    ~MidFollow() override {
        if (jack)
            jack->stop();
        app.kill();
    }

    /// The movie's frame in this mode's player.
    std::optional<std::int64_t> frameShown() {
        if (mode == Mode::ownPicture)
            return frameOnScreen();
        const auto onTimeline = videoSync ? videoSyncFrame() : proTools.videoFrame();
        return onTimeline ? std::optional(*onTimeline - movieStart()) : std::nullopt;
    }

    void expectFollowedTo(double seconds) {
        editor.stop();
        editor.seek(middleOfFrameAt(seconds));
        EXPECT_TRUE(eventually([&] { return frameShown() == frameAt(seconds); }))
            << frameAt(seconds) << " is wanted, and " << frameShown().value_or(-1) << " shows";
    }

    void play() {
        const std::int64_t from = expectedFrame();
        editor.play();
        EXPECT_TRUE(eventually([&] { return frameShown() > from + 2; }));
    }

    /// Without Pro Tools its video can't follow, but the menu's timecode does.
    void expectFollowedWithoutProTools(double seconds, std::string_view timecode) {
        expectTimecodeFollowedTo(seconds, timecode);
        if (mode != Mode::proToolsVideo)
            expectFollowedTo(seconds);
    }

    void expectTimecodeFollowedTo(double seconds, std::string_view timecode) {
        editor.stop();
        editor.seek(middleOfFrameAt(seconds));
        expectInMenu(timecode);
    }

    void expectInMenu(std::string_view text) {
        std::string menu;
        const auto says = [&] { return contains(menu = join(controls.menuTitles(), " "), text); };
        EXPECT_TRUE(eventually(says)) << text << " is not in " << menu;
    }

    void expectWindowGivenBack() {
        EXPECT_TRUE(eventually([&] { return proTools.videoWindowIsOpen() == windowBelongsOpen; }));
    }

    void expectNothingLost() {
        EXPECT_TRUE(eventually([&] { return settings() == wantedSettings; })) << settings().encoded();
        const double seconds = static_cast<double>(movieStart()) * rate.frameSeconds();
        EXPECT_TRUE(eventually([&] { return std::abs(storedPlacement() - seconds) < 0.001; })) << storedPlacement();
    }

    /// How every fault must end.
    void expectRecovered() {
        editor.stop();
        send(1);
        expectFollowedTo(1);
        proTools.setCursor(cursor * sampleRate / rate.nominal);
        sendBack();
        if (mode == Mode::proToolsVideo) {
            EXPECT_TRUE(eventually([&] { return proTools.videoFrame() == sessionStart + cursor; }));
        }
        expectWindowGivenBack();
        EXPECT_TRUE(app.quit().succeeded());
        expectNothingLost();
    }

    const Mode mode;
    AppSettings wantedSettings;
    bool windowBelongsOpen;
    host::PosixFileSystem files;
    std::optional<JackServer> jack;
    std::optional<VideoSyncPeer> videoSync;

private:
    std::int64_t movieStart() const { return sessionStart + session.videoTrack.at(0).start; }

    std::optional<std::int64_t> videoSyncFrame() {
        const auto timecode = Timecode::parse(videoSync->position());
        return timecode ? std::optional(timecode->frameIndex(rate)) : std::nullopt;
    }

    /// Where the defaults on disk say that the movie starts; 0 when they don't.
    double storedPlacement() const {
        MemoryDefaults stored;
        for (const auto& [key, value] : app.defaults())
            stored.set(key, value);
        const SeenPlacements seen = SeenPlacements::load(stored, stage.places().loginName);
        return seen.all().empty() ? 0 : seen.all().begin()->second.seconds;
    }
};

class Faults : public MidFollow, public ::testing::WithParamInterface<Mode> {
protected:
    Faults() : MidFollow(GetParam()) {}
};

TEST_P(Faults, ProToolsHangsAndCrashes) {
    play();
    proTools.suspend();
    expectFollowedWithoutProTools(6, "01:00:08:00");
    sendBack();
    if (mode == Mode::ownPicture)
        app.waitForLog("SWAP OUT · could not restore");
    proTools.resume();
    if (mode == Mode::ownPicture)
        controls.chooseFromMenu({"Restore Pro Tools' Video Window"});
    expectWindowGivenBack();

    send();
    expectFollowedTo(2);
    play();
    proTools.kill();
    app.waitForLog("PRO TOOLS quit · ");
    expectFollowedWithoutProTools(5, "01:00:07:00");
    proTools.restart();
    EXPECT_TRUE(eventually([&] { return proTools.videoWindowIsOpen(); }));
    stage.user().activate(stage.screen().waitForWindow({.owner = proTools.pid()}).number);
    editor.activate();
    // The new Pro Tools' log makes the engine forget the old session's start, so until the next send the movie
    // counts from its own timecode; the follow itself goes on.
    expectTimecodeFollowedTo(3, "01:00:05:00");

    // In one mode only, since a send that Pro Tools can't describe takes over ten seconds to count as complete.
    if (mode == Mode::proToolsVideo) {
        const std::vector<Clip> tabs = select();
        proTools.kill();
        editor.send(tabs);
        app.waitForLog("PRO TOOLS VIDEO · error · ");
        app.waitForLog("hand-back (the send ended) failed");
        controls.waitFor({.containing = "Send seen, Pro Tools not read", .identifier = "statusItem"});
        proTools.restart();
    }
    expectRecovered();
}

TEST_P(Faults, TheEditorHangsAndCrashes) {
    play();
    editor.suspend();
    app.waitForLog("RX not readable for over 1 s");
    editor.resume();
    app.waitForLog("RX readable again after ");
    expectFollowedTo(2);

    play();
    editor.kill();
    app.waitForLog("RX 11 quit · picture closed");
    expectInMenu("RX quit: picture closed");
    expectWindowGivenBack();

    editor.restart();
    expectRecovered();
}

TEST_P(Faults, TheMoviesFolderVanishes) {
    const Path away = stage.folder() / "away";
    play();
    must(files.move(movieFile.parent(), away));
    expectInMenu("Movie offline: Reel 1.mov");
    expectFollowedTo(6);

    send();
    EXPECT_THAT(app.waitForLog("FOLLOW · "), HasSubstr("Movie offline: Reel 1.mov"));
    if (mode == Mode::ownPicture)
        expectWindowGivenBack();
    else
        expectFollowedTo(2);
    expectNothingLost();

    must(files.move(away, movieFile.parent()));
    expectRecovered();
}

TEST_P(Faults, TheDiskIsFull) {
    // Not even the log can be written, and a placement and a setting change meanwhile.
    app.limitFileSize(0);
    expectFollowedTo(6);
    session.videoTrack.at(0).start += 10;
    proTools.update(session);
    beginSend(1);
    expectInMenu("Following RX · tab 1 · 01:00:11:00");
    expectFollowedTo(1.5);
    if (mode == Mode::ownPicture) {
        expectInMenu("restore note not written");
        expectWindowGivenBack();
    }
    stage.user().key("super+alt+v");
    wantedSettings.placement = VideoPlacement::front;
    expectFollowedTo(2);

    // There is room for those again, but not for the proxy of a new cut.
    app.limitFileSize(100'000);
    expectNothingLost();
    if (mode != Mode::proToolsVideo) {
        must(files.setModified(movieFile, Date{1e9}));
        send();
        app.waitForLog("PROXY · not made: ");
        expectInMenu("Picture not prepared: ");
        app.limitFileSize(std::nullopt);
        send();
        app.waitForLog("PROXY · ready /");
    }
    expectRecovered();
}

TEST_P(Faults, QuillmarIsKilled) {
    play();
    app.kill();
    expectNothingLost();
    launch();
    app.waitForLog("the last run ended without QUIT");
    if (mode == Mode::ownPicture)
        controls.chooseFromMenu({"Restore Pro Tools' Video Window"});
    // The window that the last run opened for its send is closed, as the end of that send would have; the user's is
    // given back.
    expectWindowGivenBack();
    expectRecovered();
}

INSTANTIATE_TEST_SUITE_P(
    EachPictureMode, Faults, ::testing::Values(Mode::ownPicture, Mode::proToolsVideo, Mode::videoSync),
    [](const auto& tested) {
        return std::string(rowOf(std::array{"OwnPicture", "ProToolsVideo", "VideoSync"}, tested.param));
    });

class MidiFaults : public MidFollow {
protected:
    MidiFaults() : MidFollow(Mode::videoSync) {}
};

TEST_F(MidiFaults, OurPictureTakesOverWhileTheServerHangs) {
    play();
    jack->suspend();
    app.waitForLog("VIDEO SYNC · no longer driven (Video Sync closed)");
    editor.stop();
    EXPECT_EQ(frameAfterSeek(2), frameAt(2));
    expectInMenu("can't be driven");

    jack->resume();
    expectFollowedTo(5);
    expectRecovered();
}

} // namespace
} // namespace qm::testing
