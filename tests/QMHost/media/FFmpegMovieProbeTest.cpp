#include "QMHost/portable/media/FFmpegMovieProbe.h"

#include "tests/harness/TestMovie.h"
#include "tests/support/ScratchFolder.h"

#include <fcntl.h>
#include <fmt/core.h>
#include <gmock/gmock.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

namespace qm::host {
namespace {

using testing::TestMovie;

/// What tells the movies below apart.
std::optional<std::string> toldBy(const std::optional<MovieFacts>& facts) {
    if (!facts)
        return std::nullopt;
    std::uint32_t frame = 0;
    for (const char byte : facts->timecode.value().sample)
        frame = frame << 8 | static_cast<std::uint8_t>(byte);
    return fmt::format("{} lines, {:.4f} s, from frame {}", facts->picture.value().naturalSize.height,
                       facts->seconds.value(), frame);
}

void writeInPlace(const Path& file, const std::string& bytes) {
    std::ofstream(file.string(), std::ios::binary | std::ios::trunc) << bytes;
}

/// As a kernel whose file times move in ticks of a few milliseconds gives them to a file written twice within one.
void keepTimes(const Path& file, const struct stat& before) {
    const timespec times[2]{before.st_atim, before.st_mtim};
    ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
}

/// A movie's facts are kept while its file stays as it was, so each way of changing the file must be seen.
TEST(FFmpegMovieProbe, FactsFollowTheFileAsItIsNow) {
    enum class Change { none, replaced, writtenOver, rewrittenAlike, removed };
    const qm::testing::ScratchFolder scratch;
    // DNxHR frames of one size take the same bytes whatever they show, so a movie of the same length and size with
    // another timecode fills the file to the same byte.
    const TestMovie shape{.width = 320, .height = 180, .frames = 24, .codec = TestMovie::Codec::dnxhr};
    const std::string first = scratch.read(shape.write(scratch / "first.mov"));
    TestMovie later = shape;
    later.timecode = "02:00:00:00";
    const std::string alike = scratch.read(later.write(scratch / "alike.mov"));
    ASSERT_EQ(alike.size(), first.size());
    const Path other =
        TestMovie{.width = 160, .height = 90, .frames = 12, .timecode = "03:00:00:00"}.write(scratch / "other.mov");

    for (const Change change :
         {Change::none, Change::replaced, Change::writtenOver, Change::rewrittenAlike, Change::removed}) {
        SCOPED_TRACE(static_cast<int>(change));
        const Path movie = scratch / "movie.mov";
        FFmpegMovieProbe probe;
        writeInPlace(movie, first);
        struct stat written {};
        ASSERT_EQ(stat(movie.c_str(), &written), 0);
        const auto before = toldBy(probe.facts(movie));
        ASSERT_TRUE(before);
        switch (change) {
        case Change::none:
            break;
        case Change::replaced:
            std::filesystem::copy_file(other.string(), (scratch / "new.mov").string(),
                                       std::filesystem::copy_options::overwrite_existing);
            std::filesystem::rename((scratch / "new.mov").string(), movie.string());
            break;
        case Change::writtenOver:
            writeInPlace(movie, scratch.read(other));
            break;
        case Change::rewrittenAlike:
            writeInPlace(movie, alike);
            break;
        case Change::removed:
            std::filesystem::remove(movie.string());
            break;
        }
        if (change != Change::removed)
            keepTimes(movie, written);
        const auto now = toldBy(FFmpegMovieProbe().facts(movie));
        EXPECT_EQ(toldBy(probe.facts(movie)), now);
        EXPECT_EQ(now == before, change == Change::none);
    }
}

/// A container without a timeline of its own lasts from its picture's first frame shown to where its streams end or
/// its picture stops, whichever is later.
TEST(FFmpegMovieProbe, AStreamLastsFromItsFirstPictureToItsLastSoundOrPicture) {
    const qm::testing::ScratchFolder scratch;
    const TestMovie twoSeconds{.rate = {25, 1}, .frames = 50, .codec = TestMovie::Codec::mpeg2, .timecode = ""};
    const Path picture = twoSeconds.write(scratch / "picture.mpg");
    const struct {
        const char* name;
        double sound;
        double seconds;
    } cases[]{
        {"longer sound.mpg", 4, 4}, {"shorter sound.mpg", 1, 2}, {"longer sound.ts", 4, 4}, {"shorter sound.ts", 1, 2}};
    for (const auto& [name, sound, seconds] : cases) {
        SCOPED_TRACE(name);
        const Path movie = scratch / name;
        qm::testing::runFFmpeg({"-i", picture.string(), "-f", "lavfi", "-i", fmt::format("sine=d={}:r=48000", sound),
                                "-c:v", "copy", "-c:a", "mp2", movie.string()});
        const auto facts = FFmpegMovieProbe().facts(movie);
        ASSERT_TRUE(facts && facts->seconds);
        // Within one of the sound's frames, of 24 ms.
        EXPECT_NEAR(*facts->seconds, seconds, 0.025);
    }
}

} // namespace
} // namespace qm::host
