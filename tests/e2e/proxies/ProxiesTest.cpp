#include "QMCore/proxies/ProxyFailure.h"
#include "QMCore/support/Collections.h"
#include "QMCore/support/Numbers.h"
#include "QMCore/support/Text.h"
#include "QMHost/manual/ManualScheduler.h"
#include "QMHost/portable/PosixProcessLauncher.h"
#include "QMHost/portable/QtScheduler.h"
#include "QMHost/portable/SystemClock.h"
#include "QMHost/portable/media/FFmpegMovieProbe.h"
#include "QMHost/portable/media/FFmpegPlayer.h"
#include "QMHost/portable/media/FFmpegTranscoder.h"
#include "QMPlatform/proxies/ProxyManager.h"
#include "tests/harness/TestMovie.h"
#include "tests/support/FaultyFiles.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/TestApplication.h"
#include "tests/support/TestLauncher.h"
#include "tests/support/Waiting.h"

#include <QImage>

#include <fcntl.h>
#include <fmt/core.h>
#include <gmock/gmock.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <condition_variable>
#include <csignal>
#include <filesystem>
#include <list>
#include <mutex>
#include <numeric>

// Real movies through the real makers, judged by ffprobe and by the frame numbers in the proxies' pixels.
namespace qm::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;
using Codec = TestMovie::Codec;

/// Files of this process and its children can't grow beyond a size, as on a disk that fills up.
class FileSizeLimit {
public:
    explicit FileSizeLimit(std::int64_t bytes) {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &before);
        const rlimit limit{static_cast<rlim_t>(bytes), before.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &before); }

private:
    rlimit before{};
};

/// Holds each transcode at its first frame, with its file begun, until it is let go.
class HeldTranscoder final : public host::MovieTranscoder {
public:
    Result<void, Failure> transcode(const Request& request, const Callbacks& callbacks) override {
        const auto onFrame = [&](double seconds) {
            callbacks.onFrame(seconds);
            std::unique_lock lock(mutex);
            held = true;
            letGoOf.wait(lock, [&] { return free; });
        };
        return real.transcode(request, {onFrame, callbacks.shouldStop});
    }
    Result<> completeTimecodeTrack(const Path& movie) override { return real.completeTimecodeTrack(movie); }

    bool isHeld() {
        const std::lock_guard lock(mutex);
        return held;
    }

    void letGo() {
        const std::lock_guard lock(mutex);
        free = true;
        letGoOf.notify_all();
    }

private:
    host::FFmpegTranscoder real;
    std::mutex mutex;
    std::condition_variable letGoOf;
    bool held = false;
    bool free = false;
};

/// Lets a test go on writing the movie once a transcode has read it to its end.
class FollowedTranscoder final : public host::MovieTranscoder {
public:
    Result<void, Failure> transcode(const Request& request, const Callbacks& callbacks) override {
        auto made = real.transcode(request, callbacks);
        if (afterwards)
            std::exchange(afterwards, nullptr)();
        return made;
    }
    Result<> completeTimecodeTrack(const Path& movie) override { return real.completeTimecodeTrack(movie); }

    /// Runs on the job's thread, once.
    std::function<void()> afterwards;

private:
    host::FFmpegTranscoder real;
};

class Proxies : public ::testing::Test {
protected:
    /// A Mac with a cache of its own, making proxies in a folder that other Macs use too. Its job can be held with
    /// its file begun.
    class Mac {
    public:
        Mac(Proxies& test, const std::string& name, const Path& folder, bool shared)
            : transcoder(test.heldTranscoders.emplace_back()),
              store({test.scheduler, test.clock, test.files, launcher, test.probe, transcoder, test.scratch / name,
                     test.scratch / "Quillmar.app"},
                    test.scratch / name / "Caches/Proxies"),
              files(test.files) {
            store.setFolders(folder, {}, shared);
        }
        Mac(const Mac&) = delete;
        Mac& operator=(const Mac&) = delete;
        ~Mac() {
            letGo();
            EXPECT_TRUE(eventually([&] { return !store.isBusy(); }, 4 * patience));
        }

        void make(const Path& movie) {
            this->movie = movie;
            store.make(store.plan(movie, 540, timecode).value(), std::nullopt, 540, timecode,
                       [this](const ProxyManager::JobState& state) {
                           if (!std::holds_alternative<ProxyManager::Running>(state))
                               outcome = state;
                           else if (store.engine() == ProxyManager::ffmpegEngine && !ffmpeg)
                               signal(*(ffmpeg = launcher.last()->id()), SIGSTOP);
                       });
        }

        void hold() {
            EXPECT_TRUE(eventually([&] { return store.engine() || !store.isBusy(); }));
            if (!ffmpeg) {
                EXPECT_TRUE(eventually([&] { return transcoder.isHeld(); }));
                return;
            }
            signal(*ffmpeg, SIGCONT);
            EXPECT_TRUE(eventually([&] { return !store.isBusy() || writes(store.runningPlan()->partial); }));
            signal(*ffmpeg, SIGSTOP);
        }

        /// Stops the job and gives its last words.
        std::string cancelled() {
            store.cancel();
            letGo();
            if (!eventually([&] { return outcome.has_value(); }, 4 * patience))
                return "the job didn't end";
            const auto* failed = std::get_if<ProxyManager::Failed>(&*outcome);
            return failed ? failed->reason : "done";
        }

        /// Lets the job end, and gives a copy of what this Mac then loads, since the other may replace it later.
        std::optional<Path> loaded(const Path& copy) {
            letGo();
            if (!eventually([&] { return outcome.has_value(); }, 4 * patience)) {
                ADD_FAILURE() << "the job didn't end";
                return std::nullopt;
            }
            if (const auto* failed = std::get_if<ProxyManager::Failed>(&*outcome))
                ADD_FAILURE() << failed->reason;
            const ProxyManager::Status status = store.status(movie, 540, timecode);
            const auto* ready = std::get_if<ProxyManager::Ready>(&status);
            if (!std::holds_alternative<ProxyManager::Done>(*outcome) || !ready)
                return std::nullopt;
            EXPECT_EQ(std::get<ProxyManager::Done>(*outcome).proxy, ready->proxy);
            EXPECT_TRUE(files.copy(ready->proxy, copy));
            return copy;
        }

    private:
        static constexpr const char* timecode = "01:00:00:00";

        /// Whether the ffmpeg program has the file open.
        bool writes(const Path& file) const {
            std::error_code error;
            for (const auto& open : std::filesystem::directory_iterator(fmt::format("/proc/{}/fd", *ffmpeg), error))
                if (std::filesystem::read_symlink(open, error) == std::filesystem::weakly_canonical(file.c_str()))
                    return true;
            return false;
        }

        void letGo() {
            transcoder.letGo();
            if (ffmpeg)
                signal(*ffmpeg, SIGCONT);
        }

        /// Only while the job runs, lest the number be another process's by then.
        void signal(host::ProcessID process, int number) const {
            if (store.isRunning())
                ::kill(process, number);
        }

        TestLauncher launcher;
        HeldTranscoder& transcoder;
        ProxyManager store;
        host::FileSystem& files;
        Path movie;
        std::optional<host::ProcessID> ffmpeg;
        std::optional<ProxyManager::JobState> outcome;
    };

    Proxies() {
        scratch.makeFolder("Quillmar.app/Contents/Helpers");
        EXPECT_TRUE(files.copy(Path("Quillmar/bundle/ffmpeg"), store.bundledFFmpeg()));
    }

    /// Runs a job to its end: "done", or why not.
    std::string make(const Path& movie, std::int64_t height = 540, const std::string& timecode = "01:00:00:00") {
        return make(store.plan(movie, height, timecode).value(), height, timecode);
    }

    std::string make(const ProxyPlan& plan, std::int64_t height, const std::string& timecode) {
        // Kept with the job too, which may still report after the wait for it has given up.
        const auto outcome = std::make_shared<std::string>();
        store.make(plan, std::nullopt, height, timecode, [this, outcome](const ProxyManager::JobState& state) {
            if (const auto* failed = std::get_if<ProxyManager::Failed>(&state))
                *outcome = failed->reason;
            else if (std::holds_alternative<ProxyManager::Done>(state))
                *outcome = "done";
            else if (store.engine())
                whileRunning(maker = *store.engine());
        });
        EXPECT_TRUE(eventually([&] { return !store.isBusy(); }, 4 * patience)) << plan.movie.name();
        proxy = plan.output;
        EXPECT_EQ(files.exists(proxy), *outcome == "done") << *outcome;
        EXPECT_THAT(partialsIn(plan.output.parent()), IsEmpty()) << *outcome;
        return *outcome;
    }

    std::vector<std::string> partialsIn(const Path& folder) const {
        return filtered(files.names(folder).value_or(std::vector<std::string>{}), ProxyCache::isPartial);
    }

    std::optional<MovieInfo> infoOf(const Path& movie) {
        // Kept with the probe too, which may still answer after the wait for it has given up.
        const auto answer = std::make_shared<std::optional<std::optional<MovieInfo>>>();
        store.movieInfo(movie, [answer](const std::optional<MovieInfo>& info) { *answer = info; });
        EXPECT_TRUE(eventually([&] { return answer->has_value(); }, 2 * patience)) << movie.name();
        return answer->value_or(std::nullopt);
    }

    std::string run(const char* program, std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {"-v", "error"});
        const auto ran = launcher.real.run({Path(program), arguments}, 2 * patience).value();
        EXPECT_TRUE(ran.status.succeeded()) << ran.errorOutput;
        return trimSpacesAndNewlines(ran.output);
    }

    std::string ffprobe(const std::string& entries, const std::string& streams = "v") {
        return run("ffprobe", {"-select_streams", streams, "-show_entries", entries, "-of", "csv=p=0", proxy.string()});
    }

    /// Where a container without a timeline of its own starts its clock: with its first packet, or a little later for
    /// B-frames.
    double clockStartOf(const Path& movie) {
        return parseDouble(run("ffprobe", {"-show_entries", "format=start_time", "-of", "csv=p=0", movie.string()}))
            .value();
    }

    /// The movie with sound, from `start` on and `late` seconds after time 0, its packets untouched.
    Path remuxed(const Path& movie, const std::string& name, const std::string& start,
                 std::vector<std::string> more = {}, double late = 0) {
        more.insert(more.begin(), {"-ss", start, "-itsoffset", doubleText(late), "-i", movie.string(), "-f", "lavfi",
                                   "-i", "sine=d=0.2:r=48000", "-c:v", "copy", "-c:a", "pcm_s16le"});
        more.push_back((scratch / name).string());
        run("ffmpeg", more);
        return scratch / name;
    }

    /// Where the movie's picture packet `first`, in decoding order, begins in the file. A packet that begins inside
    /// another's block of the file begins with the next that has one of its own.
    std::size_t placeOf(std::int64_t first, const Path& movie) {
        const auto places = nonEmptyLines(run("ffprobe", {"-select_streams", "v", "-show_entries", "packet=pos", "-of",
                                                          "default=nw=1:nk=1", movie.string()}));
        std::optional<std::int64_t> place;
        for (auto packet = places.begin() + first; !place && packet != places.end(); ++packet)
            place = parseInt(*packet);
        return static_cast<std::size_t>(place.value());
    }

    /// The movie from its picture's packet `first` on, as a recording cut from a longer one.
    Path cutBefore(std::int64_t first, const Path& movie) {
        return scratch.write(movie.name(), scratch.read(movie).substr(placeOf(first, movie)));
    }

    Path cutOff(const Path& movie) {
        const std::string bytes = scratch.read(movie);
        return scratch.write("cut " + movie.name(), bytes.substr(0, bytes.size() * 3 / 4));
    }

    /// The source's frames of these numbers, each at its own time: `late` seconds after the proxy's time 0 for the
    /// first that isn't hidden. A container's ticks may be coarser than the source's rate. The player shows each at
    /// that time, in the source's colours.
    void expectFrames(const std::vector<std::int64_t>& numbers, const TestMovie& source, std::int64_t hidden = 0,
                      double late = 0, double tick = 1e-5) {
        EXPECT_EQ(TestMovie::frameNumbers(proxy), numbers);
        const auto times = nonEmptyLines(ffprobe("packet=pts_time"));
        ASSERT_EQ(times.size(), numbers.size());
        for (std::size_t n = 0; n < times.size(); ++n)
            ASSERT_NEAR(parseDouble(times[n]).value(), late + source.startOf(numbers[n] - hidden), tick) << n;
        EXPECT_NEAR(parseDouble(ffprobe("stream=duration")).value(),
                    source.startOf(numbers.back() + 1) - source.startOf(numbers.front()), 1e-3);
        expectShown(numbers, source, hidden, late);
    }

    void expectFrames(std::int64_t first, std::int64_t end, const TestMovie& source, double late = 0,
                      double tick = 1e-5) {
        std::vector<std::int64_t> numbers(static_cast<std::size_t>(end - first));
        std::iota(numbers.begin(), numbers.end(), first);
        expectFrames(numbers, source, first, late, tick);
    }

    /// The frame that the player shows in the middle of each frame's time, and the colours it shows the first in, by
    /// its own rule for a picture that doesn't say what they are.
    void expectShown(const std::vector<std::int64_t>& numbers, const TestMovie& source, std::int64_t hidden,
                     double late) {
        host::ManualScheduler steps;
        host::FFmpegPlayer player(steps, steps);
        player.setViewport({source.width, source.height});
        player.load(proxy, [](const host::MediaError& error) { ADD_FAILURE() << error.description; });
        steps.runUntilIdle();
        for (const std::int64_t number : numbers) {
            player.seek(late + source.middleOf(number - hidden), [] {});
            steps.runUntilIdle();
            const host::Picture* picture = player.picture();
            ASSERT_TRUE(picture);
            const QImage image(picture->pixels.get(), picture->size.width, picture->size.height, picture->bytesPerRow,
                               QImage::Format_RGB32);
            ASSERT_EQ(TestMovie::frameNumber(image), number);
            if (number == numbers.front())
                expectColours(image);
        }
    }

    static void expectColours(const QImage& image) {
        for (int patch = 0; patch < std::ssize(TestMovie::patches); ++patch) {
            const auto [red, green, blue] = TestMovie::patchColor(image, patch);
            const TestMovie::Color wanted = TestMovie::patches[patch];
            ASSERT_LE(std::max({abs(red - wanted.red), abs(green - wanted.green), abs(blue - wanted.blue)}), 5)
                << "patch " << patch << ": " << red << "," << green << "," << blue;
        }
    }

    /// The timecode track's start and end, in seconds.
    std::pair<double, double> timecodeTrack() {
        const auto facts = split(ffprobe("stream=start_time,duration", "d"), ",");
        const double start = parseDouble(facts.at(0)).value();
        return {start, start + parseDouble(facts.at(1)).value()};
    }

    static constexpr const char* thisMac = "here";

    TestApplication application;
    ScratchFolder scratch;
    FaultyFiles files;
    host::SystemClock clock;
    host::FFmpegMovieProbe probe;
    FollowedTranscoder transcoder;
    /// The Macs' own, which their jobs' threads may use until the scheduler has waited for them.
    std::list<HeldTranscoder> heldTranscoders;
    host::QtScheduler scheduler{clock};
    /// Its children report their ends to the scheduler's main queue.
    TestLauncher launcher;
    ProxyManager store{{scheduler, clock, files, launcher, probe, transcoder, scratch.path(), scratch / "Quillmar.app"},
                       scratch / "Caches/Proxies",
                       thisMac};
    std::function<void(const std::string&)> whileRunning = [](const std::string&) {};
    std::string maker;
    Path proxy;
};

TEST_F(Proxies, EveryRoadGivesTheSourcesPictureAsProResProxyWithTheAskedTimecode) {
    // A transport stream's clock starts at about 1.4 s. Another's wraps 0.818 s after it starts, at 2^33 ticks of
    // 90 kHz, which puts its first frames before 0.
    const std::vector<std::string> wrapping{"-output_ts_offset", doubleText(8589934592.0 / 90000 - 0.818 - 1.4)};
    // Matroska and WebM keep a timecode only as a tag.
    const auto movie = [](Codec codec, TestMovie::Rate rate, TestMovie more = {},
                          const char* timecode = "02:00:00:00") {
        more.codec = codec;
        more.rate = rate;
        more.frames = more.missing.count > 0 ? 40 : 30;
        more.timecode = timecode;
        return more;
    };
    const auto clocked = [](Codec codec, std::vector<std::string> options = {}) {
        return TestMovie{.rate = {25, 1}, .frames = 50, .codec = codec, .timecode = "", .options = std::move(options)};
    };
    const auto recorded = [](Codec codec) {
        return TestMovie{.rate = {25, 1}, .frames = 96, .codec = codec, .timecode = ""};
    };
    const TestMovie::Rate film{24000, 1001};
    const TestMovie::Rate ntsc{30000, 1001};
    const TestMovie::Rate pal{25, 1};
    const TestMovie::Gap gap{15, 10};
    const TestMovie untagged{.matrix = "smpte170m", .colourTags = false};
    const struct {
        /// The container, by the ending.
        const char* name;
        /// Codec, rate, pixels and colour tags, frames missing.
        TestMovie source;
        const char* maker;
        /// Left out by an edit list, or not shown by a decoder after a cut.
        std::int64_t hidden = 0;
        /// Seconds from the movie's start to its picture's, where sound or the timecode track begins.
        double late = 0;
        /// Where the stream's clock starts, in a container without a timeline of its own.
        std::optional<double> clockStart = std::nullopt;
        /// Followed by a larger picture of another shape, with fewer frames.
        bool secondTrack = false;
        /// The picture packet, in decoding order, at which a longer recording was cut: the frames up to the first that
        /// shows, which is `hidden`, lean on frames before the cut.
        std::int64_t cutAt = 0;
        std::int64_t height = 540;
        const char* timecode = "01:00:00:00";
    } cases[]{
        {.name = "h264.mov", .source = movie(Codec::h264, film), .maker = "macOS", .timecode = "00:59:58:00"},
        {.name = "edited.mov",
         .source = movie(Codec::h264, pal),
         .maker = "macOS",
         .hidden = 10,
         .height = 720,
         .timecode = "10:00:00:24"},
        {.name = "concat:a|b %d.mov",
         .source = movie(Codec::proRes422, ntsc),
         .maker = "macOS",
         .height = 720,
         .timecode = "00:59:59;28"},
        {.name = "-dnxhr: é.mov", .source = movie(Codec::dnxhr, ntsc), .maker = "ffmpeg", .timecode = "01:01:00;02"},
        {.name = "mpeg2.mxf",
         .source = movie(Codec::mpeg2, pal),
         .maker = "ffmpeg",
         .height = 720,
         .timecode = "09:59:59:00"},
        {.name = "dnxhr.mxf", .source = movie(Codec::dnxhr, film), .maker = "ffmpeg"},
        // Half a frame off the grid, after sound; and a whole second after the timecode track alone.
        {.name = "late.mov", .source = movie(Codec::h264, pal), .maker = "macOS", .late = 0.5},
        {.name = "later.mov", .source = movie(Codec::proRes422, pal), .maker = "macOS", .late = 1},
        {.name = "late dnxhr.mov", .source = movie(Codec::dnxhr, pal), .maker = "ffmpeg", .late = 0.5},
        {.name = "later dnxhr.mov", .source = movie(Codec::dnxhr, pal), .maker = "ffmpeg", .late = 1},
        // Whose frames are timed in milliseconds.
        {.name = "dnxhr.mkv", .source = movie(Codec::dnxhr, ntsc, {}, ""), .maker = "ffmpeg"},
        {.name = "movie.ts", .source = clocked(Codec::h264), .maker = "macOS", .clockStart = 1.4},
        {.name = "movie.avi", .source = clocked(Codec::h264), .maker = "macOS", .clockStart = 0},
        {.name = "movie.mpg", .source = clocked(Codec::mpeg2), .maker = "macOS", .clockStart = 0.5},
        {.name = "wrapping.ts", .source = clocked(Codec::h264, wrapping), .maker = "macOS", .clockStart = -0.818},
        {.name = "vc2.ts", .source = clocked(Codec::vc2), .maker = "ffmpeg", .clockStart = 1.4},
        {.name = "wrapping vc2.ts", .source = clocked(Codec::vc2, wrapping), .maker = "ffmpeg", .clockStart = -0.818},
        // Cut from a longer recording, whose clock starts with the first packet kept: H.264's key frames come every 48
        // frames, and MPEG-2's every 12, whose two B-frames before each lean on the frames before it as well.
        {.name = "cut.ts",
         .source = recorded(Codec::h264),
         .maker = "macOS",
         .hidden = 48,
         .clockStart = 2.44,
         .cutAt = 24},
        {.name = "cut.mpg",
         .source = recorded(Codec::mpeg2),
         .maker = "macOS",
         .hidden = 24,
         .clockStart = 1.38,
         .cutAt = 18},
        {.name = "cut hevc.ts",
         .source = recorded(Codec::hevc),
         .maker = "macOS",
         .hidden = 48,
         .clockStart = 2.44,
         .cutAt = 24},
        {.name = "two tracks.mov", .source = movie(Codec::dnxhr, pal), .maker = "ffmpeg", .secondTrack = true},
        {.name = "two tracks h264.mov", .source = movie(Codec::h264, pal), .maker = "macOS", .secondTrack = true},
        {.name = "two tracks.mkv", .source = movie(Codec::dnxhr, pal, {}, ""), .maker = "ffmpeg", .secondTrack = true},
        // Which the player would take for BT.709 at the proxy's size.
        {.name = "untagged mpeg2.mxf", .source = movie(Codec::mpeg2, pal, untagged), .maker = "ffmpeg", .height = 720},
        {.name = "untagged h264.mov", .source = movie(Codec::h264, pal, untagged), .maker = "macOS", .height = 720},
        {.name = "png.mov", .source = movie(Codec::png, pal), .maker = "ffmpeg"},
        {.name = "rgb vp9.webm",
         .source = movie(Codec::vp9, pal, {.colourTags = false, .pixels = "gbrp"}, ""),
         .maker = "ffmpeg"},
        // Full range, alpha and BT.2020 in 10 bits of 4:2:2 on either road.
        {.name = "full mjpeg.avi",
         .source = movie(Codec::mjpeg, pal, {.matrix = "bt470bg", .fullRange = true}, ""),
         .maker = "macOS"},
        {.name = "alpha qtrle.mov", .source = movie(Codec::qtrle, pal, {.pixels = "argb"}), .maker = "macOS"},
        {.name = "alpha vp9.webm", .source = movie(Codec::vp9, pal, {.pixels = "yuva420p"}, ""), .maker = "ffmpeg"},
        {.name = "bt2020 hevc.mov",
         .source = movie(Codec::hevc, pal, {.matrix = "bt2020nc", .pixels = "yuv422p10le"}),
         .maker = "macOS"},
        // Untagged, as AVI keeps no colour tags either.
        {.name = "mpeg4.avi", .source = movie(Codec::mpeg4, pal, untagged, ""), .maker = "macOS"},
        // Whose timecode counts at the stream's own rate, not at the frames' average.
        {.name = "gap.avi", .source = movie(Codec::dnxhr, pal, {.missing = gap}, ""), .maker = "ffmpeg"},
        {.name = "gap vp9.webm", .source = movie(Codec::vp9, pal, {.missing = gap}, ""), .maker = "ffmpeg"},
        {.name = "gap.mov", .source = movie(Codec::h264, pal, {.missing = gap}), .maker = "macOS"},
        // Whose reordered pictures don't all say when they show; and in a stream's own clock.
        {.name = "gap.mpg",
         .source = {.rate = pal, .frames = 50, .codec = Codec::mpeg2, .timecode = "", .missing = gap},
         .maker = "macOS",
         .clockStart = 0.5},
        {.name = "gap.ts",
         .source = {.rate = pal, .frames = 50, .codec = Codec::h264, .timecode = "", .missing = gap},
         .maker = "macOS",
         .clockStart = 1.4},
        {.name = "hevc 10-bit.mp4",
         .source = movie(Codec::hevc, ntsc, {.pixels = "yuv420p10le"}),
         .maker = "macOS",
         .timecode = "00:59:59;28"},
        {.name = "gap dnxhr.mov",
         .source = movie(Codec::dnxhr, ntsc, {.missing = gap}),
         .maker = "ffmpeg",
         .timecode = "00:59:59;28"}};
    // A cell that fails ends by itself.
    const auto check = [&](const auto& test) {
        const TestMovie& source = test.source;
        const std::string container = Path(test.name).extension();
        const bool remuxing = container == "mov";
        std::vector<std::string> remuxingOptions{"-timecode", source.timecode};
        if (test.late >= 1) // Without sound, the timecode track is all that starts before the picture.
            remuxingOptions.push_back("-an");
        const Path movie = remuxing         ? remuxed(source.write(scratch / "plain.mov"), test.name,
                                                      doubleText(source.startOf(test.hidden)), remuxingOptions, test.late)
                           : test.cutAt > 0 ? cutBefore(test.cutAt, source.write(scratch / "whole" / test.name))
                                            : source.write(scratch / test.name);
        if (test.secondTrack) {
            TestMovie larger = source;
            larger.width = 640;
            larger.height = 480;
            larger.frames = 20;
            const Path both = scratch / ("both " + movie.name());
            run("ffmpeg", {"-i", movie.string(), "-i", larger.write(scratch / ("larger." + container)).string(), "-map",
                           "0", "-map", "1:v", "-c", "copy", both.string()});
            ASSERT_TRUE(files.move(both, movie));
        }
        // The row's own movie, before anything of the product's: its clock must start where the row says.
        if (test.clockStart) {
            ASSERT_NEAR(clockStartOf(movie), *test.clockStart, 0.1) << "the row's movie isn't what it says";
        }

        std::vector<std::int64_t> shown;
        for (std::int64_t frame = test.hidden; frame < source.frames; ++frame)
            if (!source.missing.holds(frame))
                shown.push_back(frame);
        const double end = test.late + source.startOf(source.frames - test.hidden);
        const auto info = infoOf(movie);
        ASSERT_TRUE(info);
        EXPECT_NEAR(info->seconds, end, 0.011);
        EXPECT_EQ(info->timecode, source.timecode.empty() ? std::nullopt : std::optional(source.timecode));
        EXPECT_EQ(info->size, (Size{320, 180}));

        ASSERT_EQ(make(movie, test.height, test.timecode), "done") << store.failureDetail().value_or("");
        EXPECT_EQ(maker, test.maker);
        EXPECT_EQ(ffprobe("stream=codec_name,profile,codec_tag_string,width,height,pix_fmt"),
                  fmt::format("prores,Proxy,apco,{},{},yuv422p10le", test.height * 16 / 9, test.height));
        EXPECT_EQ(ffprobe("stream=codec_tag_string:stream_tags=timecode", "d"), fmt::format("tmcd,{}", test.timecode));
        EXPECT_THAT(ffprobe("stream=index", "a"), IsEmpty());
        EXPECT_EQ(infoOf(proxy).value_or(MovieInfo{}).timecode, test.timecode);
        expectFrames(shown, source, test.hidden, test.late, container == "mkv" || container == "webm" ? 1e-3 : 1e-5);
        // The timecode track runs from time 0 to the picture's end, at the picture's own rate.
        const auto [timecodeStart, timecodeEnd] = timecodeTrack();
        EXPECT_EQ(timecodeStart, 0);
        EXPECT_NEAR(timecodeEnd,
                    parseDouble(ffprobe("stream=start_time")).value() + parseDouble(ffprobe("stream=duration")).value(),
                    1e-3);
        EXPECT_NEAR(timecodeEnd, end, 1e-3);
        const auto timecodeRate = split(ffprobe("stream=avg_frame_rate", "d"), "/");
        EXPECT_NEAR(parseDouble(timecodeRate.at(0)).value() / parseDouble(timecodeRate.at(1)).value(),
                    source.rate.perSecond(), 1e-9);
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        check(test);
    }
}

TEST_F(Proxies, TwoMacsMakingOneProxyInASharedFolderEachFinishAWholeOneOfTheirOwn) {
    // Beside the session, and in a chosen folder whatever the store is told of it.
    const std::pair<Path, bool> places[]{{scratch / "Show/Quillmar Proxies", true},
                                         {scratch / "Work/Quillmar Proxies", false}};
    for (const auto& [codec, name] : {std::pair(Codec::h264, "h264.mov"), std::pair(Codec::dnxhr, "dnxhr.mov")}) {
        const TestMovie source{.width = 640, .height = 360, .frames = 96, .codec = codec};
        const Path movie = source.write(scratch / "Show" / name);
        std::vector<std::int64_t> all(static_cast<std::size_t>(source.frames));
        std::iota(all.begin(), all.end(), 0);
        for (const auto& [folder, shared] : places) {
            scratch.makeFolder(folder.parent().string());
            // The one that ends first finishes, or is cancelled.
            for (const auto& [firstEndsFirst, cancelled] : {std::pair(true, false), {false, false}, {true, true}}) {
                const std::string round =
                    fmt::format("{} in {}, the {} ending first{}", name, folder.string(),
                                firstEndsFirst ? "first" : "second", cancelled ? " by a cancel" : "");
                SCOPED_TRACE(round);
                Mac first(*this, "first", folder, shared);
                Mac second(*this, "second", folder, shared);
                first.make(movie);
                first.hold();
                second.make(movie);
                second.hold();
                Mac& earlier = firstEndsFirst ? first : second;
                Mac& later = firstEndsFirst ? second : first;
                // ffmpeg dies of the signal, or answers it.
                if (cancelled) {
                    EXPECT_THAT(earlier.cancelled(), ::testing::AnyOf(ProxyFailure::stopped, "ffmpeg exit 255"));
                }
                const auto earlierLoaded = cancelled
                                               ? later.loaded(scratch / ProxyPlan::safeName("later " + round))
                                               : earlier.loaded(scratch / ProxyPlan::safeName("earlier " + round));
                const auto laterLoaded =
                    cancelled ? earlierLoaded : later.loaded(scratch / ProxyPlan::safeName("later " + round));
                for (const auto& loaded : {earlierLoaded, laterLoaded})
                    EXPECT_EQ(loaded && probe.facts(*loaded) ? TestMovie::frameNumbers(*loaded)
                                                             : std::vector<std::int64_t>{},
                              all);
                EXPECT_THAT(partialsIn(folder), IsEmpty());
            }
        }
    }
}

TEST_F(Proxies, AProxyIsDoneOnlyWithAllItsSourcesFramesOverTheSameSpan) {
    // A QuickTime movie lists its frames; a transport stream is read through.
    const TestMovie sources[]{{.rate = {25, 1}, .frames = 24, .codec = Codec::dnxhr},
                              {.rate = {25, 1}, .frames = 24, .codec = Codec::vc2, .timecode = ""}};
    const struct {
        std::vector<std::string> fault;
        /// Of a proxy that isn't done.
        const char* words;
    } cases[]{
        {{"-frames:v", "12"}, "holds 12 of the movie's 24 frames, over 0.000–0.480 s of 0.000–0.960 s"},
        {{"-output_ts_offset", "1"}, "holds 24 of the movie's 24 frames, over 1.000–1.960 s of 0.000–0.960 s"},
        {{"-vf", "fps=12.5"}, "holds 12 of the movie's 24 frames, over 0.000–0.960 s of 0.000–0.960 s"},
        {{"-vf", "fps=50"}, "holds 48 of the movie's 24 frames, over 0.000–0.960 s of 0.000–0.960 s"},
        // One frame short, and the end a frame early.
        {{"-frames:v", "23"}, "holds 23 of the movie's 24 frames, over 0.000–0.920 s of 0.000–0.960 s"},
        // One frame short over the same span.
        {{"-vf", "select=not(eq(n\\,12))"}, "holds 23 of the movie's 24 frames, over 0.000–0.960 s of 0.000–0.960 s"},
        // Three quarters of a frame late, and a quarter, which is within the ticks' rounding.
        {{"-output_ts_offset", "0.03"}, "holds 24 of the movie's 24 frames, over 0.030–0.990 s of 0.000–0.960 s"},
        {{"-output_ts_offset", "0.01"}, nullptr}};
    for (const TestMovie& source : sources) {
        const Path movie = source.write(scratch / (source.codec == Codec::vc2 ? "movie.ts" : "movie.mov"));
        for (const auto& [fault, words] : cases) {
            SCOPED_TRACE(movie.name() + " " + join(fault, " "));
            ProxyPlan plan = store.plan(movie, 540, "01:00:00:00").value();
            plan.arguments.insert(plan.arguments.end() - 1, fault.begin(), fault.end());
            EXPECT_EQ(make(plan, 540, "01:00:00:00"), words ? std::string("the finished proxy ") + words : "done");
        }
    }
}

TEST_F(Proxies, AMovieStillBeingWrittenGetsNoProxyOfItsFirstFrames) {
    const Path whole =
        TestMovie{.rate = {25, 1}, .frames = 96, .codec = Codec::h264, .timecode = ""}.write(scratch / "whole.ts");
    const std::string bytes = scratch.read(whole);
    const std::size_t half = placeOf(48, whole);
    const Path movie = scratch.write("movie.ts", bytes.substr(0, half));
    transcoder.afterwards = [&] { scratch.append(movie, bytes.substr(half)); };
    EXPECT_EQ(make(movie), "the finished proxy holds 48 of the movie's 96 frames, over 0.000–1.920 s of 0.000–3.840 s");
}

TEST_F(Proxies, GoWithoutATimecodeTrackThatCannotBeWritten) {
    const TestMovie tooFast{.rate = {300, 1}, .frames = 4, .timecode = ""};
    const TestMovie tooManyTicks{
        .rate = {1, 1}, .frames = 5, .timecode = "", .options = {"-video_track_timescale", "500000000"}};
    for (const TestMovie& source : {tooFast, tooManyTicks}) {
        ASSERT_EQ(make(source.write(scratch / fmt::format("{}.mov", source.frames))), "done");
        EXPECT_THAT(ffprobe("stream=index", "d"), IsEmpty());
        expectFrames(0, source.frames, source);
    }
}

TEST_F(Proxies, KeepTheSourcesColoursOnEitherRoad) {
    // A picture that doesn't say is BT.709 when either side is over standard definition's 768×576, and BT.601
    // otherwise, as the road table's small untagged ones are.
    const auto untaggedHd = [](int width, int height, Codec codec) {
        return TestMovie{.width = width, .height = height, .codec = codec, .matrix = "bt709", .colourTags = false};
    };
    const struct {
        const char* name;
        TestMovie source;
        const char* maker;
    } cases[]{
        {"h264.mov", {.codec = Codec::h264}, "macOS"},
        {"smpte170m.mov", {.codec = Codec::h264, .matrix = "smpte170m"}, "macOS"},
        {"full.mov", {.codec = Codec::h264, .fullRange = true}, "macOS"},
        {"mjpeg.mov", {.codec = Codec::mjpeg, .matrix = "bt470bg", .fullRange = true}, "macOS"},
        {"untagged hd.mov", untaggedHd(1280, 720, Codec::h264), "macOS"},
        {"untagged wide.mov", untaggedHd(1280, 536, Codec::h264), "macOS"},
        {"untagged 1024.mov", untaggedHd(1024, 576, Codec::h264), "macOS"},
        {"untagged tall.mov", untaggedHd(720, 1280, Codec::h264), "macOS"},
        {"dnxhr.mov", {.codec = Codec::dnxhr}, "ffmpeg"},
        {"smpte170m vp9.webm", {.codec = Codec::vp9, .timecode = "", .matrix = "smpte170m"}, "ffmpeg"},
        {"bt470bg mpeg2.mxf", {.codec = Codec::mpeg2, .matrix = "bt470bg"}, "ffmpeg"},
        {"untagged vp9.mkv",
         {.codec = Codec::vp9, .timecode = "", .matrix = "smpte170m", .colourTags = false},
         "ffmpeg"},
        {"untagged hd mpeg2.mxf", untaggedHd(1280, 720, Codec::mpeg2), "ffmpeg"},
        {"untagged wide mpeg2.mxf", untaggedHd(1280, 536, Codec::mpeg2), "ffmpeg"},
        {"full mjpeg.mkv", {.codec = Codec::mjpeg, .timecode = "", .matrix = "bt470bg", .fullRange = true}, "ffmpeg"},
        {"qtrle.mov", {.codec = Codec::qtrle, .colourTags = false}, "macOS"}};
    for (auto [name, source, wantedMaker] : cases) {
        SCOPED_TRACE(name);
        source.frames = 2;
        ASSERT_EQ(make(source.write(scratch / name), 720), "done");
        EXPECT_EQ(maker, wantedMaker);
        expectShown({0, 1}, source, 0, 0);
    }
}

TEST_F(Proxies, KeepTheSourcesShapeAndTurn) {
    const Path plain = TestMovie{.frames = 2, .codec = Codec::h264, .timecode = ""}.write(scratch / "plain.mov");
    const Path portrait = remuxed(plain, "portrait.mov", "0", {"-metadata:s:v", "rotate=90"});
    const auto info = infoOf(portrait);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->size, (Size{180, 320}));
    EXPECT_EQ(info->timecode, std::nullopt);
    ASSERT_EQ(make(portrait), "done");
    EXPECT_EQ(ffprobe("stream=width,height:stream_side_data=rotation"), "960,540,90");

    ASSERT_EQ(make(remuxed(plain, "anamorphic.mov", "0", {"-aspect", "4:3"})), "done");
    EXPECT_EQ(ffprobe("stream=width,height,sample_aspect_ratio"), "720,540,1:1");
}

TEST_F(Proxies, WhatIsNoWholeMovieGivesNoProxyAndSaysWhatTheFileIs) {
    using namespace std::string_literals;
    const auto whole = [&](Codec codec, const char* name) {
        return TestMovie{.codec = codec, .options = {"-movflags", "faststart"}}.write(scratch / name);
    };
    const Path sound = scratch / "sound.mov";
    run("ffmpeg", {"-f", "lavfi", "-i", "sine=d=1", "-c:a", "pcm_s16le", sound.string()});
    const std::string undecodable = "macOS can't play this movie's picture (";
    const Path still = scratch / "still.mov";
    run("ffmpeg",
        {"-f", "lavfi", "-i", "testsrc=s=64x64", "-frames:v", "1", "-c:v", "png", "-f", "image2", still.string()});
    const Path otherContainer = scratch / "matroska.mov";
    run("ffmpeg",
        {"-f", "lavfi", "-i", "testsrc=d=1:s=64x64", "-c:v", "mpeg4", "-f", "matroska", otherContainer.string()});
    const Path timecodeOnly = scratch / "timecode.mov";
    const Path timecoded = scratch / "timecoded.mov";
    run("ffmpeg",
        {"-f", "lavfi", "-i", "testsrc=d=1:s=64x64", "-timecode", "01:00:00:00", "-c:v", "mpeg4", timecoded.string()});
    run("ffmpeg", {"-i", timecoded.string(), "-map", "0:d", "-c", "copy", timecodeOnly.string()});
    const struct {
        Path movie;
        /// On the system's road alone, and with the ffmpeg program.
        std::string alone;
        std::string withFFmpeg;
    } cases[]{{cutOff(whole(Codec::h264, "h264.mov")), "the movie stopped decoding: the file is cut off",
               "the movie stopped decoding: the file is cut off"},
              {cutOff(whole(Codec::dnxhr, "dnxhr.mov")), undecodable + "DNxHD/HR)", "ffmpeg exit 1"},
              {cutOff(TestMovie{.codec = Codec::dnxhr}.write(scratch / "dnxhr.mxf")),
               undecodable + "macOS can't open this file type)", "ffmpeg exit 1"},
              {sound, ProxyFailure::noPicture, ProxyFailure::noPicture},
              {scratch.write("empty.mov", ""), ProxyFailure::emptyFile, ProxyFailure::emptyFile},
              {scratch.write("notes.mov", "not a movie"), ProxyFailure::notAMovie, ProxyFailure::notAMovie},
              {scratch.write("noise.mov", "\x9c\x1f\xe3\x07\x00\x41\xfe\x80\x13 noise \xff\xd8"s),
               ProxyFailure::notAMovie, ProxyFailure::notAMovie},
              // A recording that stopped before it was closed, its index still to be written at its end.
              {cutOff(TestMovie{.codec = Codec::h264}.write(scratch / "recording.mp4")), ProxyFailure::indexMissing,
               ProxyFailure::indexMissing},
              {scratch.write("few.mov", scratch.read(whole(Codec::h264, "few whole.mov")).substr(0, 6)),
               ProxyFailure::notAMovie, ProxyFailure::notAMovie},
              {scratch.write("header.mov", scratch.read(whole(Codec::h264, "header whole.mov")).substr(0, 24)),
               ProxyFailure::indexMissing, ProxyFailure::indexMissing},
              {scratch.makeFolder("package.mov"), ProxyFailure::notAMovie, ProxyFailure::notAMovie},
              {still, ProxyFailure::notAMovie, ProxyFailure::notAMovie},
              {otherContainer, undecodable, "done"},
              {timecodeOnly, ProxyFailure::noPicture, ProxyFailure::noPicture}};
    for (const bool withFFmpeg : {true, false}) {
        if (!withFFmpeg) {
            ASSERT_TRUE(files.remove(store.bundledFFmpeg()));
        }
        for (const auto& [movie, alone, withIt] : cases) {
            SCOPED_TRACE(movie.name());
            EXPECT_THAT(make(movie), StartsWith(withFFmpeg ? withIt : alone));
            store.clear({});
        }
        // One that is gone by the time its job begins.
        const ProxyPlan gone = store.plan(whole(Codec::h264, "gone.mov"), 540, "").value();
        ASSERT_TRUE(files.remove(gone.movie));
        EXPECT_EQ(make(gone, 540, ""), "the movie file isn't where Pro Tools says it is");
    }
    // ffmpeg's own words follow the user's.
    ASSERT_TRUE(files.copy(Path("Quillmar/bundle/ffmpeg"), store.bundledFFmpeg()));
    EXPECT_EQ(make(scratch / "notes.mov"), ProxyFailure::notAMovie);
    EXPECT_THAT(store.failureDetail().value_or(""), HasSubstr("moov atom not found"));
}

TEST_F(Proxies, AWriteThatFailsAnywhereIsNeverReportedAsDone) {
    for (const Codec codec : {Codec::h264, Codec::dnxhr}) {
        const bool bySystem = codec == Codec::h264;
        const Path movie = TestMovie{.frames = 24, .codec = codec}.write(scratch / "movie.mov");
        store.setFolders(std::nullopt, {}, false);
        ASSERT_EQ(make(movie), "done");
        const std::int64_t size = files.attributes(proxy).value().size;
        store.clear({});
        {
            const FileSizeLimit limit(size / 8);
            EXPECT_THAT(make(movie), StartsWith(bySystem ? "the proxy writer failed: File too large" : "ffmpeg exit "));
        }
        {
            const FileSizeLimit limit(size - 1);
            EXPECT_THAT(make(movie), StartsWith(bySystem ? "the proxy didn't finish: File too large" : "ffmpeg exit "));
        }
        store.setFolders(movie / "Quillmar Proxies", {}, true);
        EXPECT_EQ(make(movie), bySystem ? "the proxy can't be written: Not a directory" : "ffmpeg exit 1");
    }
}

TEST_F(Proxies, AFullDiskIsNamedAsSuch) {
    const Path movie = TestMovie{.codec = Codec::dnxhr}.write(scratch / "movie.mov");
    scratch.makeFolder(store.folder().string());
    ASSERT_EQ(symlink("/dev/full", store.plan(movie, 540, "").value().madeBy(thisMac).partial.c_str()), 0);
    EXPECT_EQ(ProxyFailure::words(make(movie)), "the disk is full");
}

TEST_F(Proxies, ACancelOrAKillEndsTheJobWithoutAProxy) {
    const Path clip = TestMovie{.codec = Codec::h264}.write(scratch / "clip.mov");
    run("ffmpeg", {"-stream_loop", "500", "-i", clip.string(), "-c", "copy", (scratch / "long.mov").string()});
    whileRunning = [&](const std::string&) { store.cancel(); };
    EXPECT_EQ(make(scratch / "long.mov"), "stopped");

    const Path dnxhr = TestMovie{.frames = 240, .codec = Codec::dnxhr}.write(scratch / "dnxhr.mov");
    // Depending on how far it has come, ffmpeg dies of the signal or answers it.
    EXPECT_THAT(make(dnxhr, 720), ::testing::AnyOf("stopped", "ffmpeg exit 255", "ffmpeg exit 1"));
    whileRunning = [&](const std::string&) {
        EXPECT_TRUE(!launcher.last()->isRunning() || getpriority(PRIO_PROCESS, launcher.last()->id()) >= 10);
        if (files.exists(store.runningPlan()->partial))
            launcher.last()->kill();
    };
    EXPECT_EQ(make(dnxhr, 720), "stopped");
}

TEST_F(Proxies, AMovieThatNeverAnswersCountsAsUnreadable) {
    const Path pipe = scratch / "stuck.mov";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_FALSE(host::FFmpegMovieProbe(0.1).facts(pipe));
    ::close(::open(pipe.c_str(), O_RDWR));
}

} // namespace
} // namespace qm::testing
