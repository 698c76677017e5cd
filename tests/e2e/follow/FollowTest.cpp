/*
 * Follows the editor's playhead from a send to the send back and compares the movie frame on
 * screen with the one due at that position. The fixture runs the same story for each reel, through
 * helpers for a parked playhead, a drag with the button held and playback. Each helper polls,
 * because the picture follows the editor with a delay. A send has to come before any frame is
 * expected, and sending back takes the picture away. A separate test covers positions beyond the
 * end of the movie.
 */
#include "QMHost/portable/PosixFileSystem.h"
#include "QMHost/portable/SystemClock.h"
#include "tests/harness/Studio.h"
#include "tests/support/Must.h"
#include "tests/support/Waiting.h"

#include <gmock/gmock.h>

#include <set>

namespace qm::testing {
namespace {

using ::testing::AllOf;
using ::testing::AnyOf;
using ::testing::Contains;
using ::testing::Each;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

struct Reel {
    const char* name;
    TestMovie movie;
    // Counted in movie frames from the start of the session: at 25 frames a second, 125 would put
    // the first frame at second 5.
    std::int64_t movieAt;
};

class Following : public ::testing::TestWithParam<Reel> {
protected:
    void expectParkedAt(double seconds, BorderTint border) {
        SCOPED_TRACE(seconds);
        const std::optional<std::int64_t> shown = studio.frameAfterSeek(seconds);
        EXPECT_EQ(shown, studio.expectedFrame());
        // The border is polled separately, as it need not change at the same moment as the frame.
        EXPECT_TRUE(eventually([&] { return studio.borderOnScreen() == border; }));
    }

    /// The picture must get to each stop while the button is still held.
    void expectDragThrough(const std::vector<TopLeftPoint>& stops,
                           const std::function<std::int64_t()>& frameUnderPointer) {
        User& user = studio.stage.user();
        user.moveTo(stops.front());
        user.press();
        // Holds the frames already seen at earlier stops. The stops must therefore lie on
        // different frames, or a later one could never pass.
        std::set<std::int64_t> frames;
        for (const TopLeftPoint stop : std::vector(stops.begin() + 1, stops.end())) {
            // Several moves, so that the editor is read more than once on the way.
            for (const double shortOfIt : {12, 8, 4, 0}) {
                // Approaches from the left: a stop at x = 100 is reached through 88, 92, 96 and
                // 100.
                user.moveTo({stop.x - shortOfIt, stop.y});
                letTimePass(0.05);
            }
            std::int64_t frame = 0;
            // A frame seen before is refused, because a late reading of the editor and a late
            // picture could still agree on the previous stop.
            EXPECT_TRUE(eventually([&] {
                frame = frameUnderPointer();
                return !frames.contains(frame) && studio.frameOnScreen() == frame;
            })) << frame
                << " is wanted, and " << studio.frameOnScreen().value_or(-1) << " shows";
            frames.insert(frame);
        }
        user.release();
    }

    /// A loaded machine drops frames, so this waits for a second's worth that were each shown in time.
    void expectPlayingInStep() {
        const host::SystemClock clock;
        std::set<std::int64_t> inTime;
        const auto enough = [&] {
            const TruePlayhead playhead = studio.editor.playhead();
            // Starts playback on the first round and again whenever it has stopped. Frames
            // gathered so far stay counted.
            if (!playhead.playing) {
                studio.editor.seek(1.5);
                studio.editor.play();
                return false;
            }
            const auto frameNow = [&] { return studio.frameAt(playhead.at(clock.uptime()), *playhead.tab); };
            // The lower bound is taken before the screen is read and the upper one after it, so
            // the time that reading takes counts for the picture. If the playhead goes from 100 to
            // 102 meanwhile, frames 99 to 103 pass.
            const std::int64_t earliest = frameNow() - 1;
            if (const auto shown = studio.frameOnScreen(); shown >= earliest && shown <= frameNow() + 1)
                inTime.insert(*shown);
            // The set holds each frame once, so a picture that stands still can't reach 25.
            return inTime.size() >= 25;
        };
        EXPECT_TRUE(eventually(enough, 2 * patience)) << inTime.size() << " frames were in time";
        studio.editor.stop();
    }

    std::string readsTrace() {
        const std::string line = studio.app.waitForLog("READS · ");
        // The log line gives the path from "Reads/" on, relative to the log's folder. It has to
        // contain that text, since `substr` throws when `find` comes back empty-handed.
        const Path file = QuillmarApp::logFile(studio.stage.home()).parent() / line.substr(line.find("Reads/"));
        const host::PosixFileSystem files;
        EXPECT_TRUE(eventually([&] { return files.exists(file); }));
        return must(files.read(file));
    }

    Studio studio{{.movie = GetParam().movie, .movieAt = GetParam().movieAt}};
    EditorPeer& editor = studio.editor;
};

TEST_P(Following, ShowsTheFrameOfTheEditorsPlayheadFromSendToSendBack) {
    studio.start();
    EXPECT_FALSE(studio.picture());
    studio.send(0, 1);
    studio.waitForPicture();

    // Tab 1 holds its clip from 2 to 7 s. Neighbouring frames, then jumps both ways.
    for (const double seconds : {3.0, 3.042, 3.0, 6.9, 2.1})
        expectParkedAt(seconds, BorderTint::clip);
    // Outside the clip's 2 to 7 s there is still a picture, but the border has to change to the
    // handle's tint.
    expectParkedAt(1.9, BorderTint::handle);
    expectParkedAt(4.5, BorderTint::clip);
    expectParkedAt(7.1, BorderTint::handle);

    expectDragThrough({editor.rulerPoint(2), editor.rulerPoint(3.3), editor.rulerPoint(6.1), editor.rulerPoint(4.7)},
                      [&] { return studio.frameAt(std::round(editor.playhead().seconds * 1000) / 1000); });
    // A reading between the two drags, or they would pass for one.
    expectParkedAt(2.2, BorderTint::clip);
    // The moving end of the selection is what the picture follows. Without a selection yet, second
    // 0 stands in until the next poll.
    expectDragThrough({editor.waveformPoint(2.5), editor.waveformPoint(3.7), editor.waveformPoint(6.3)}, [&] {
        return studio.frameAt(std::round(editor.selection().value_or(std::pair(0, 0)).second * 1000) / 1000);
    });
    expectPlayingInStep();
    expectParkedAt(5, BorderTint::clip);

    editor.showTab(2);
    expectParkedAt(7.5, BorderTint::clip);
    expectParkedAt(0.5, BorderTint::handle);
    editor.showTab(1);
    // No seek here: tab 1 was left parked at second 5 and must show that frame again by itself.
    EXPECT_EQ(studio.awaitFrame(studio.frameAt(5)), studio.frameAt(5));

    // A file that wasn't part of the send hides the picture; going back to a sent tab must bring
    // it back without a new send.
    editor.open("Room tone.wav", {.frames = 480000});
    studio.waitForNoPicture();
    studio.app.waitForLog("PICTURE · hidden · \"Room tone.wav\" is not a tab of this send");
    editor.showTab(2);
    expectParkedAt(4, BorderTint::clip);

    studio.sendBack();
    studio.waitForNoPicture();
    EXPECT_THAT(readsTrace(), AllOf(HasSubstr("Quillmar build "), HasSubstr("Pro Tools 2"), HasSubstr("seek done")));
    EXPECT_THAT(studio.app.waitForLog("SUMMARY · "), HasSubstr("selection drags followed 2"));
    EXPECT_THAT(studio.controls.menuTitles(), Contains("Send-back · 2 tabs · lengths OK"));

    EXPECT_TRUE(studio.app.quit().succeeded());
    // Apart from registering and exporting session text, only calls that begin with "get" are
    // allowed, so following changes nothing in the session.
    EXPECT_THAT(studio.proTools.callNames(),
                Each(AnyOf(StartsWith("get"), "registerConnection", "exportSessionInfoAsText")));
    EXPECT_TRUE(studio.proTools.videoWindowIsOpen());
}

INSTANTIATE_TEST_SUITE_P(
    Reels, Following,
    ::testing::Values(Reel{"At25", {.rate = {25, 1}, .frames = 550}, 0},
                      // The movie's own timecode says 01:00:00:00, but the video track has the last word.
                      Reel{"At23976AfterTheSessionStart", {.frames = 500, .codec = TestMovie::Codec::h264}, 61}),
    [](const auto& reel) { return reel.param.name; });

// The movie covers session frames 125 to 224, which is second 5 up to 9. Editor second 3 is
// session second 5 and shows frame 0; 6.99 is 8.99, or session frame 224, and shows 224 − 125 =
// 99.
TEST(FollowingOutsideTheMovie, ShowsBlackAndSaysWhy) {
    Studio studio({.movie = {.rate = {25, 1}, .frames = 100}, .movieAt = 125});
    studio.start();
    studio.send();
    EXPECT_EQ(studio.frameAfterSeek(3), 0);
    EXPECT_EQ(studio.frameAfterSeek(6.99), 99);

    studio.editor.seek(7.5);
    // Session second 9.5 is past the end: the picture stays open, but no frame can be read from
    // it.
    EXPECT_TRUE(eventually([&] { return studio.picture() && !studio.frameOnScreen(); }));
    EXPECT_THAT(studio.controls.menuTitles(), Contains(HasSubstr("01:00:09:00")));
    EXPECT_EQ(studio.frameAfterSeek(5), 50);
    // One position past the end isn't worth this line; it is kept for a send whose clips all start
    // too late, as the next one does.
    EXPECT_THAT(studio.app.logLines("MOVIE range"), IsEmpty());

    studio.send(1);
    studio.app.waitForLog("MOVIE range · every sent clip is after its end");
}

} // namespace
} // namespace qm::testing
