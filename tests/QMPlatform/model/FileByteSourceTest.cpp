/*
 * Checks the WAV reader against files that ffmpeg writes, both finished and cut off at each byte
 * through the header. A recording is made with known silence, length and time stamp, and the
 * expected numbers are worked out from those. The second test appends one byte at a time to the
 * same file, so each round reads a file one byte longer than the last.
 */
#include "QMPlatform/model/FileByteSource.h"

#include "QMCore/support/Collections.h"
#include "QMCore/support/Posix.h"
#include "QMCore/support/Text.h"
#include "QMHost/portable/PosixProcessLauncher.h"
#include "tests/support/Must.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

using testing::must;

class WAVFileTest : public ::testing::Test {
protected:
    /// A quarter of a second of 48 kHz stereo, whose first 1000 frames are silent, as ffmpeg writes it.
    std::string recorded(std::string_view options) {
        host::Command ffmpeg{Path("ffmpeg"), split("-v error -y -f lavfi -i", " ")};
        // The backslash keeps the comma from ending the filter. The left channel stays silent, and
        // the right is 0 up to sample 999 and 0.5 from sample 1000. 12000 samples at 48 kHz are
        // 0.25 seconds.
        ffmpeg.arguments.emplace_back("aevalsrc=0|gte(n\\,1000)/2:s=48000,atrim=end_sample=12000");
        append(ffmpeg.arguments, split(options, " "));
        ffmpeg.arguments.push_back((scratch / "recorded.wav").string());
        const host::ProcessOutput run = must(host::PosixProcessLauncher().run(ffmpeg, 120));
        EXPECT_TRUE(run.status.succeeded()) << run.errorOutput;
        return scratch.read("recorded.wav");
    }

    testing::ScratchFolder scratch;
    host::PosixFileSystem files;
};

TEST_F(WAVFileTest, ReadsWhatAnotherProgramWrote) {
    const struct {
        const char* options;
        const char* container;
        std::int64_t formatTag;
        std::int64_t bits;
        std::optional<std::uint64_t> stamp;
    } cases[] = {
        {"-c:a pcm_s16le", "RIFF", 1, 16, {}},
        {"-c:a pcm_s24le -write_bext 1 -metadata time_reference=4300000000", "RIFF", 1, 24, 4'300'000'000},
        {"-c:a pcm_f32le -rf64 always -write_bext 1 -metadata time_reference=172972800", "RF64", 3, 32, 172'972'800},
        {"-c:a pcm_s16le -rf64 always", "BW64", 1, 16, {}},
    };
    for (const auto& [options, container, formatTag, bits, stamp] : cases) {
        SCOPED_TRACE(options);
        std::string bytes = recorded(options);
        // ffmpeg doesn't write BW64, which is RF64 under another name.
        if (std::string_view(container) == "BW64")
            bytes.replace(0, 4, container);

        const FileByteSource source = must(FileByteSource::open(scratch.write("tab.wav", bytes), files));
        const WAVInfo info = must(WAVInfo::parse(source));
        // The audio starts after the chunk's 4-byte name and 4-byte size.
        const auto audioStart = static_cast<std::int64_t>(bytes.find("data") + 8);
        // Two channels of bits / 8 bytes make bits / 4 bytes a frame: at 24 bits 6 bytes, and
        // 72,000 for 12000 frames.
        EXPECT_EQ(info, (WAVInfo{container, formatTag, 2, 48000, bits, bits / 4, audioStart, 12000 * bits / 4, stamp}));
        EXPECT_EQ(info.seconds(), 0.25);
        EXPECT_EQ(WAVInfo::leadingSilenceFrames(source, info, 1 << 26), 1000);
    }
}

TEST_F(WAVFileTest, AFileStillBeingWrittenGivesAnErrorOrTheFramesSoFar) {
    const std::string bytes = recorded("-c:a pcm_s24le -rf64 always -write_bext 1");
    const std::size_t formatStart = bytes.find("fmt ") + 8;
    const std::size_t audioStart = bytes.find("data") + 8;
    // Tests the longest prefix first. The header already promises the full length, but only whole
    // frames present count: 19 bytes of audio at 6 a frame give 3.
    const auto expectedAt = [&](std::size_t size) -> Result<std::int64_t> {
        if (size >= audioStart)
            return (size - audioStart) / 6;
        if (size >= formatStart)
            return fail(size < formatStart + 16 ? "short fmt chunk" : "no data chunk");
        return fail(size < 12 ? "too short" : "no fmt chunk");
    };
    for (std::size_t size = 1; size < audioStart + 20; ++size) {
        const Path file = scratch.append("tab.wav", bytes.substr(size - 1, 1));
        ASSERT_EQ(readWAVInfo(file, files).map(&WAVInfo::frames), expectedAt(size)) << size << " bytes";
    }
    EXPECT_EQ(readWAVInfo(scratch / "none.wav", files).error().posix, posix::noSuchFile);
}

} // namespace
} // namespace qm
