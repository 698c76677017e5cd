/*
 * Drives an FFmpegPlayer over movies generated for each test, on a scheduler whose time moves only
 * when the test moves it. The frames carry their own numbers, so a picture read back tells which
 * frame the player chose. Most tests write a movie, open it, seek or set a rate, let the scheduler
 * run, and then compare the current picture or the lists that the fixture's callbacks fill. Those
 * lists and the count of finished seeks last for a whole test, so expected totals include what
 * earlier steps in it added.
 */
#include "QMHost/portable/media/FFmpegPlayer.h"

#include "QMCore/support/Posix.h"
#include "QMHost/manual/ManualScheduler.h"
#include "tests/harness/TestMovie.h"
#include "tests/support/ScratchFolder.h"

#include <QFile>
#include <QImage>

#include <gmock/gmock.h>

#include <numeric>

namespace qm::host {
namespace {

using testing::TestMovie;
using Codec = TestMovie::Codec;

class FFmpegPlayerTest : public ::testing::Test {
protected:
    FFmpegPlayerTest() {
        player.setViewport({320, 180});
        // A picture whose number can't be read is kept as -1, so that it still counts as shown and
        // spoils a comparison.
        player.onPicture = [this] { shown.push_back(TestMovie::frameNumber(image()).value_or(-1)); };
    }

    void load(const Path& file) {
        player.load(file, [this](const MediaError& error) { failures.push_back(error); });
    }
    // Forgets the pictures shown while opening. After this, playing from the start adds frame 1
    // first, not frame 0.
    void open(const Path& file) {
        load(file);
        scheduler.runUntilIdle();
        shown.clear();
    }
    void seek(double seconds) {
        player.seek(seconds, [this] { ++seeksDone; });
    }
    // Checks on every seek that the completion comes later, from the scheduler, and exactly once.
    // The result is nullopt when there is no picture to read.
    std::optional<std::int64_t> frameAfterSeek(double seconds) {
        const int before = seeksDone;
        seek(seconds);
        EXPECT_EQ(seeksDone, before) << "completed inside the call";
        scheduler.runUntilIdle();
        EXPECT_EQ(seeksDone, before + 1);
        return TestMovie::frameNumber(image());
    }
    QImage image() const {
        const Picture* picture = player.picture();
        if (!picture)
            return {};
        // The QImage borrows the picture's pixels without copying them, so it must not be used
        // once the player has let go of that picture.
        return {picture->pixels.get(), picture->size.width, picture->size.height, picture->bytesPerRow,
                QImage::Format_RGB32};
    }

    testing::ScratchFolder folder;
    ManualScheduler scheduler;
    // Declared after the scheduler, which it is given for both of its parameters, so that it is
    // destroyed first.
    FFmpegPlayer player{scheduler, scheduler};
    std::vector<std::int64_t> shown;
    std::vector<MediaError> failures;
    int seeksDone = 0;
};

std::vector<std::int64_t> framesFrom(std::int64_t first, std::size_t count) {
    std::vector<std::int64_t> numbers(count);
    std::iota(numbers.begin(), numbers.end(), first);
    return numbers;
}

TEST_F(FFmpegPlayerTest, FindsEveryFrameFromBothEndsOfItsTimeInAnyOrder) {
    const std::pair<const char*, TestMovie> movies[]{
        {"proxy.mov", {.rate = {30000, 1001}, .frames = 101, .timecode = "00:59:59;00"}},
        {"pal.mov",
         {.rate = {25, 1}, .frames = 101, .codec = Codec::mjpeg, .options = {"-video_track_timescale", "25"}}},
        {"b-frames.mp4", {.rate = {60000, 1001}, .frames = 101, .codec = Codec::h264}},
        {"open-groups.mov", {.frames = 101, .codec = Codec::mpeg2}},
        {"no-index.ts", {.rate = {25, 1}, .frames = 101, .codec = Codec::h264}}};
    for (const auto& [name, movie] : movies) {
        SCOPED_TRACE(name);
        open(movie.write(folder / name));
        for (std::int64_t step = 0; step < movie.frames; ++step) {
            // 37 and 101 share no factor, so the steps visit each frame once, in jumps both ways:
            // 0, 37, 74, 10, 47 and so on.
            const std::int64_t frame = step * 37 % movie.frames;
            ASSERT_EQ(frameAfterSeek(movie.startOf(frame)), frame);
            // One 48000th of a second before a frame starts, the frame before it is still due.
            // Before frame 0 there is none, so the seek stays at 0.
            ASSERT_EQ(frameAfterSeek(movie.startOf(frame) - 1.0 / 48000), std::max<std::int64_t>(frame - 1, 0));
        }
        for (const double end : {movie.seconds(), 1e300}) {
            // A time that is not a number leads to the first frame. This also moves the player off
            // the last frame, so that the next seek past the end has to find it again.
            EXPECT_EQ(frameAfterSeek(std::nan("")), 0);
            EXPECT_EQ(frameAfterSeek(end), movie.frames - 1);
        }
    }
}

TEST_F(FFmpegPlayerTest, EverySeekCompletesOnceWhateverBecomesOfIt) {
    const TestMovie movie;
    const Path file = movie.write(folder / "movie.mov");
    EXPECT_EQ(frameAfterSeek(1), std::nullopt);

    load(folder / "missing.mov");
    EXPECT_EQ(frameAfterSeek(1), std::nullopt);
    EXPECT_EQ(frameAfterSeek(1), std::nullopt);

    load(file);
    // Sought before the scheduler has run since the load, so the movie's own first frame has no
    // chance to be shown.
    EXPECT_EQ(frameAfterSeek(movie.middleOf(30)), 30);
    seek(movie.middleOf(5));
    seek(movie.middleOf(6));
    scheduler.runUntilIdle();
    EXPECT_EQ(seeksDone, 6);
    // Frame 6 is already the picture, so this seek completes without showing it a second time.
    EXPECT_EQ(frameAfterSeek(movie.startOf(6)), 6);
    EXPECT_THAT(shown, ::testing::ElementsAre(30, 6)) << "neither the first frame nor an overtaken one may flash";

    seek(movie.middleOf(40));
    // Unloading overtakes the seek just asked for, which must still complete: it is the eighth.
    player.unload();
    scheduler.runUntilIdle();
    EXPECT_EQ(seeksDone, 8);
    EXPECT_EQ(player.picture(), nullptr);
}

TEST_F(FFmpegPlayerTest, PlaysEachFrameOnTimeThroughChangesOfRateAndRestsWhenPaused) {
    for (const Codec codec : {Codec::proResProxy, Codec::h264}) {
        const TestMovie movie{.rate = {25, 1}, .frames = 100, .codec = codec};
        const Path file = movie.write(folder / "movie.mov");
        open(file);
        // With the name gone from the folder, every later frame has to come from what the player
        // already holds open.
        ASSERT_TRUE(QFile::remove(file.c_str()));

        player.setRate(1);
        scheduler.advance(0.99);
        EXPECT_EQ(shown.back(), 24);
        // The rate is a sixteenth above 1, which a float holds exactly. One second at it leads
        // from 0.99 to 2.0525 s, which at 25 frames a second lies in frame 51.
        player.setRate(1.0625F);
        EXPECT_NEAR(player.time(), 0.99, 1e-9);
        scheduler.advance(1);
        player.setRate(0);
        scheduler.advance(10);
        EXPECT_NEAR(player.time(), 2.0525, 1e-9);
        EXPECT_EQ(shown, framesFrom(1, 51));
        EXPECT_EQ(scheduler.pendingCount(), 0U);

        player.setRate(1);
        // Less than 2 s of the 4 remain, so the clock must stop at the end by itself, with the
        // rate back at 0 and nothing left scheduled.
        scheduler.advance(10);
        EXPECT_EQ(shown, framesFrom(1, 99));
        EXPECT_EQ(player.time(), movie.seconds());
        EXPECT_EQ(player.rate(), 0);
        EXPECT_EQ(scheduler.pendingCount(), 0U);
        player.setRate(0);
    }
}

TEST_F(FFmpegPlayerTest, CatchesUpWithItsClockAfterAStallOrAnAbsence) {
    const TestMovie movie{.rate = {25, 1}, .frames = 100};
    open(movie.write(folder / "movie.mov"));
    player.setRate(1);
    scheduler.hold("Quillmar.player", true);
    // The clock goes on while the player's queue is held: 1.02 s lies in frame 25, which must come
    // up once the queue is released.
    scheduler.advance(1.02);
    scheduler.hold("Quillmar.player", false);
    scheduler.runUntilIdle();
    EXPECT_EQ(shown.back(), 25);

    player.setWatched(false);
    // Unwatched, the player schedules nothing, yet its time runs on to 2.02 s, in frame 50. The
    // limit on pictures shown proves that the missed frames are skipped, not played in a rush.
    scheduler.advance(1);
    EXPECT_EQ(scheduler.pendingCount(), 0U);
    player.setWatched(true);
    scheduler.runUntilIdle();
    EXPECT_EQ(shown.back(), 50);
    EXPECT_LE(shown.size(), 4U);

    EXPECT_EQ(frameAfterSeek(movie.middleOf(10)), 10);
    // From the middle of frame 10, at 0.42 s, this leads to 0.82 s, in frame 20.
    scheduler.advance(0.4);
    EXPECT_EQ(shown.back(), 20) << "it plays on from a seek";
}

TEST_F(FFmpegPlayerTest, ShowsColoursByTheMoviesMatrixAndRange) {
    // The larger one is made in bands, at its own size and scaled.
    const TestMovie movies[]{{.matrix = "bt709"},
                             {.width = 640, .height = 360, .matrix = "bt709"},
                             {.matrix = "smpte170m"},
                             {.codec = Codec::h264, .matrix = "bt709"},
                             {.codec = Codec::h264, .matrix = "bt709", .fullRange = true},
                             {.codec = Codec::mjpeg, .matrix = "bt470bg", .fullRange = true}};
    for (TestMovie movie : movies) {
        movie.frames = 2;
        open(movie.write(folder / "movie.mov"));
        for (const PixelSize viewport : {PixelSize{movie.width, movie.height}, PixelSize{533, 300}}) {
            // No seek follows: a new viewport alone must have the current frame made again at the
            // new size.
            player.setViewport(viewport);
            scheduler.runUntilIdle();
            ASSERT_EQ(image().size(), QSize(viewport.width, viewport.height));
            for (int index = 0; const TestMovie::Color& wanted : TestMovie::patches) {
                SCOPED_TRACE(::testing::Message() << movie.matrix << " full " << movie.fullRange << " patch " << index);
                const TestMovie::Color seen = TestMovie::patchColor(image(), index++);
                EXPECT_NEAR(seen.red, wanted.red, 4);
                EXPECT_NEAR(seen.green, wanted.green, 4);
                EXPECT_NEAR(seen.blue, wanted.blue, 4);
            }
        }
    }
}

TEST_F(FFmpegPlayerTest, FitsThePictureAsItIsMeantToBeSeen) {
    const Path squeezed = TestMovie{.frames = 2, .options = {"-aspect", "8:3"}}.write(folder / "squeezed.mov");
    open(squeezed);
    EXPECT_EQ(player.presentationSize(), (Size{480, 180}));
    // 480 by 180 is fitted into the 320 by 180 viewport by its width, at two thirds, which gives
    // 120 rows.
    EXPECT_EQ(image().size(), QSize(320, 120));

    const Path upright = folder / "upright.mov";
    testing::runFFmpeg({"-i", squeezed.c_str(), "-c", "copy", "-metadata:s:v", "rotate=270", upright.c_str()});
    open(upright);
    EXPECT_EQ(player.presentationSize(), (Size{180, 480}));
    // Fitted upright, 180 by 480 becomes 67.5 by 180. The pixels stay lying, 180 by 68, and the
    // quarter turn is left to whoever draws them.
    EXPECT_EQ(image().size(), QSize(180, 68));
    EXPECT_EQ(player.picture()->quarterTurns, 1);
}

TEST_F(FFmpegPlayerTest, ReportsWhatItCannotOpenUnlessItWasReplaced) {
    const Path good = TestMovie{.frames = 2}.write(folder / "good.mov");
    // Replaced before the scheduler runs, so the missing file must go unreported.
    load(folder / "missing.mov");
    open(good);
    EXPECT_THAT(failures, ::testing::IsEmpty());

    const Path refused[]{folder / "missing.mov", folder.write("empty.mov", ""),
                         folder.write("list.mov", "ffconcat version 1.0\nfile good.mov\n"),
                         TestMovie{.frames = 2, .codec = Codec::dnxhr}.write(folder / "dnx.mov"),
                         TestMovie{.rate = {25, 1}, .frames = 2}.write(folder / "prores.mxf")};
    for (const Path& file : refused)
        open(file);
    ASSERT_EQ(failures.size(), std::size(refused));
    EXPECT_EQ(failures[0].posix, posix::noSuchFile);
    EXPECT_EQ(failures[4].posix, std::nullopt);
}

TEST_F(FFmpegPlayerTest, KeepsTheLastGoodFrameOverDamage) {
    // The index is written ahead of the frames, so that it survives cutting off the file's end.
    const TestMovie movie{.rate = {25, 1}, .frames = 100, .options = {"-movflags", "faststart"}};
    std::string bytes = folder.read(movie.write(folder / "whole.mov"));
    std::vector<std::size_t> frameMarks;
    for (auto at = bytes.find("icpf"); at != std::string::npos; at = bytes.find("icpf", at + 1))
        frameMarks.push_back(at);
    ASSERT_EQ(frameMarks.size(), 100U);
    for (std::size_t frame = 20; frame < 30; ++frame)
        bytes[frameMarks[frame]] = 0;
    // Each mark follows a four-byte frame size, so the cut falls exactly between frames 59 and 60.
    bytes.resize(frameMarks[60] - 4);
    open(folder.write("damaged.mov", bytes));

    EXPECT_EQ(frameAfterSeek(movie.middleOf(25)), 19);
    EXPECT_EQ(frameAfterSeek(movie.middleOf(30)), 30);
    EXPECT_EQ(frameAfterSeek(movie.middleOf(90)), 59);

    EXPECT_EQ(frameAfterSeek(movie.middleOf(15)), 15);
    player.setRate(1);
    // Starts at 0.62 s in frame 15 and ends at 1.62 s in frame 40, so playing has to get across
    // the spoilt frames.
    scheduler.advance(1);
    EXPECT_EQ(shown.back(), 40);
    scheduler.advance(10);
    EXPECT_EQ(shown.back(), 59);
    EXPECT_THAT(failures, ::testing::IsEmpty());
}

// Checks the generated movies themselves, so that a fault in them can be told from one in the
// player.
TEST_F(FFmpegPlayerTest, TestMoviesReadBackWithoutThePlayerToo) {
    const TestMovie movie{.rate = {25, 1}, .frames = 20, .codec = Codec::dnxhr, .grain = true};
    EXPECT_EQ(TestMovie::frameNumbers(movie.write(folder / "movie.mxf")), framesFrom(0, 20));
}

} // namespace
} // namespace qm::host
