#include "QMHost/portable/media/FFmpegMovieProbe.h"

#include "tests/harness/TestMovie.h"
#include "tests/support/ScratchFolder.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>

namespace qm::host {
namespace {

using testing::TestMovie;

/// A movie's facts are kept while its file stays as it was, so each way of changing the file must be seen.
TEST(FFmpegMovieProbe, FactsFollowTheFileAsItIsNow) {
    enum class Change { none, replaced, writtenOver, removed };
    const struct {
        Change change;
        std::optional<std::int64_t> height;
    } cases[]{{Change::none, 180}, {Change::replaced, 90}, {Change::writtenOver, 90}, {Change::removed, {}}};

    for (const auto& [change, height] : cases) {
        SCOPED_TRACE(static_cast<int>(change));
        const qm::testing::ScratchFolder scratch;
        const Path movie = TestMovie{.frames = 24}.write(scratch / "movie.mov");
        const Path other = TestMovie{.width = 160, .height = 90, .frames = 12}.write(scratch / "other.mov");
        FFmpegMovieProbe probe;
        ASSERT_EQ(probe.facts(movie)->picture->naturalSize.height, 180);

        switch (change) {
        case Change::none:
            break;
        case Change::replaced:
            std::filesystem::rename(other.string(), movie.string());
            break;
        case Change::writtenOver:
            std::ofstream(movie.string(), std::ios::binary | std::ios::trunc) << scratch.read(other);
            break;
        case Change::removed:
            std::filesystem::remove(movie.string());
            break;
        }
        const auto facts = probe.facts(movie);
        EXPECT_EQ(facts ? std::optional(static_cast<std::int64_t>(facts->picture->naturalSize.height)) : std::nullopt,
                  height);
        if (facts) {
            EXPECT_NEAR(facts->seconds.value(), height == 180 ? 1.001 : 0.5005, 1e-3);
        }
    }
}

} // namespace
} // namespace qm::host
