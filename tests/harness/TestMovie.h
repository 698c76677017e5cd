#pragma once

#include "QMCore/support/Path.h"
#include "QMHost/ProcessLauncher.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QImage;
class QRect;

namespace qm::testing {

/// A generated movie whose every frame carries its number, counted from 0: as a row of bars across the picture for
/// programs, and with its timecode in figures for people. The bars keep clear of the picture window's border, label,
/// size bar and grip, and can be read down to a width of 160 pixels. Above them lie patches of known colours.
struct TestMovie {
    enum class Codec {
        proResProxy,
        proRes422,
        /// With B-frames, and a key frame every 48.
        h264,
        /// Likewise, with open groups: the two B-frames before each key frame but the first lean on the group before.
        hevc,
        /// Needs at least 256 by 120 pixels.
        dnxhr,
        mpeg2,
        /// MPEG-4's own, with B-frames; its stream keeps no colour tags.
        mpeg4,
        mjpeg,
        /// Which only the ffmpeg program decodes, also in a transport stream.
        vc2,
        vp9,
        /// In RGB.
        png,
        qtrle
    };
    struct Rate {
        int numerator = 24000;
        int denominator = 1001;

        double perSecond() const { return static_cast<double>(numerator) / denominator; }
    };
    struct Color {
        int red = 0;
        int green = 0;
        int blue = 0;
    };
    /// Frames that the movie leaves out, by their numbers: the others keep their times.
    struct Gap {
        std::int64_t first = 0;
        std::int64_t count = 0;

        bool holds(std::int64_t frame) const { return frame >= first && frame < first + count; }
    };

    static constexpr Color patches[]{{191, 32, 32}, {32, 191, 32}, {32, 32, 191}, {32, 32, 32}, {224, 224, 224}};

    Rate rate = {24000, 1001};
    int width = 320;
    int height = 180;
    std::int64_t frames = 48;
    Codec codec = Codec::proResProxy;
    /// The first frame's, with ";" before the frames for drop frame. Empty for a movie without a timecode track.
    std::string timecode = "01:00:00:00";
    /// The colours' coding: one of the ffmpeg program's matrix names, and the range.
    std::string matrix = "bt709";
    bool fullRange = false;
    /// Whether the file says what they are.
    bool colourTags = true;
    /// In place of the codec's own, for one an RGB format such as "gbrp".
    std::string pixels = {};
    Gap missing = {};
    /// Noise over the picture, which makes it as costly to decode as a filmed one.
    bool grain = false;
    /// More output options for the ffmpeg program.
    std::vector<std::string> options = {};

    /// Makes the file and its folder, and hands the path back. The extension picks the container: mov, mp4, mxf and
    /// so on. Throws when the ffmpeg program fails.
    Path write(const Path& file) const;

    double seconds() const { return startOf(frames); }
    double startOf(std::int64_t frame) const { return static_cast<double>(frame * rate.denominator) / rate.numerator; }
    double middleOf(std::int64_t frame) const { return (startOf(frame) + startOf(frame + 1)) / 2; }

    /// The number on the frame that shows anywhere in the image, or in an area of it; borders, black bars and other
    /// windows around it do no harm. Absent when no frame shows.
    static std::optional<std::int64_t> frameNumber(const QImage& image);
    static std::optional<std::int64_t> frameNumber(const QImage& image, const QRect& area);
    /// The numbers on all frames of a movie file in the order of showing, -1 for one that can't be read.
    static std::vector<std::int64_t> frameNumbers(const Path& file);
    /// The colour in the middle of a patch, in an image that the frame fills.
    static Color patchColor(const QImage& image, int index);
};

/// Runs the ffmpeg program, with `feed` writing its input, and gives its output. Throws when it fails.
std::string runFFmpeg(std::vector<std::string> arguments,
                      const std::function<void(host::ChildProcess&)>& feed = nullptr);

} // namespace qm::testing
