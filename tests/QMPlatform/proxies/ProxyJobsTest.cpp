/*
 * Runs proxy jobs from acceptance to their last report on simulated time, with fake movies for the
 * macOS road and shell scripts in place of ffmpeg. A job is handed to the store, its states are
 * collected as words, and the queues are then driven until the store is idle. A movie that macOS
 * can't decode sends the job to ffmpeg if that is installed. Tests step into a running job through
 * the fake movies' frame hook or by waiting for its partial file, and then compare the reports and
 * the files left in the folder.
 */
#include "QMCore/proxies/ProxyFailure.h"
#include "QMCore/support/Collections.h"
#include "QMCore/support/Text.h"
#include "QMCore/support/Variant.h"
#include "tests/QMPlatform/proxies/ProxyFixture.h"

#include <fmt/core.h>

#include <map>

namespace qm::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;
using Step = FakeMovies::Failure::Step;

class ProxyJobs : public ProxyFixture {
protected:
    // Clearing the reports first makes them describe this job alone. The store reports the
    // acceptance while make is still running, before the scheduler has done anything.
    void start(std::int64_t height = 720, const std::string& timecode = "01:00:00:00") {
        reports.clear();
        store.make(plan(height), 1'000'000'000, height, timecode, [this](const ProxyManager::JobState& state) {
            // By the time a job's last state is reported, the store must already count as idle.
            EXPECT_EQ(store.isBusy(), std::holds_alternative<ProxyManager::Running>(state));
            reports.push_back(words(store, state));
        });
    }

    /// The maker and the fraction while the job runs, then "done" or why not.
    static std::string words(const ProxyManager& maker, const ProxyManager::JobState& state) {
        return match(
            state,
            [&](const ProxyManager::Running& running) {
                // No engine is named until the job has picked its road, so the first report reads
                // "accepted". A running engine that has no fraction yet is named alone.
                const std::string engine = maker.engine().value_or("accepted");
                return running.fraction ? fmt::format("{} {}", engine, *running.fraction) : engine;
            },
            [](const ProxyManager::Done&) { return std::string("done"); },
            [](const ProxyManager::Failed& failed) { return failed.reason; });
    }

    // Needs a job to have been started, since it takes the last of the reports. Waiting may take
    // real time when a child process is at work.
    std::string lastReport() {
        EXPECT_TRUE(runUntil([&] { return !store.isBusy(); }));
        return reports.back();
    }

    std::string run(std::int64_t height = 720, const std::string& timecode = "01:00:00:00") {
        start(height, timecode);
        return lastReport();
    }

    /// The script makes the proxy. Asked only for its input's description, the program describes a picture.
    void useFFmpeg(const std::string& script,
                   const std::string& picture = "Stream #0:0: Video: dnxhd, yuv422p(tv, bt709), 1920x1080") {
        // Marking the movie as undecodable is what turns the job to ffmpeg. Adding it again
        // replaces what an earlier case set.
        movies.add(movie, {.decodes = false});
        // The request for a description has exactly four arguments and ends with status 1, as
        // ffmpeg does when given no output. A conversion has more and falls through to the script,
        // which is appended after formatting, so braces in it stay as they are. The picture text
        // stands in single quotes and can't contain one.
        installFFmpeg(fmt::format("if [ $# -eq 4 ]; then echo '  {}' >&2; exit 1; fi\n", picture) + script);
    }

    Names reports;
};

TEST_F(ProxyJobs, ReportsEachPercentOnceAndPutsTheProxyInPlace) {
    // 0.004 and 0.009 are both 0 percent, so the second is silent. 0.01 is the next percent, and
    // the 1 in the expected list comes from finishing, not from a frame.
    movies.frames = {0.004, 0.009, 0.01, 0.5};
    // In the middle of a job, tidying must spare the partial file, the output must not exist yet,
    // and a second request must be turned away without its listener being called.
    movies.afterFrame = [&](double) {
        EXPECT_THAT(store.tidy({}, true).files, IsEmpty());
        EXPECT_EQ(store.runningPlan(), plan().madeBy(thisMac));
        EXPECT_FALSE(files.exists(plan().output));
        store.make(plan(540), 0, 540, "", [](const auto&) { FAIL(); });
    };
    start();
    EXPECT_THAT(reports, ElementsAre("accepted"));
    scheduler.runUntilIdle();
    EXPECT_THAT(reports, ElementsAre("accepted", "macOS 0", "macOS 0.01", "macOS 0.5", "macOS 1", "done"));
    EXPECT_THAT(namesIn(cache), ElementsAre(plan().output.name()));
    EXPECT_FALSE(store.runningPlan() || store.engine());
}

TEST_F(ProxyJobs, AsksForTheSourcesShapeAndTheStartsFrameNumber) {
    using Start = FakeMovies::StartTimecode;
    // The width is 720 × width / height, brought to an even number of at least 2: 2048×858 gives
    // 1718.6 and so 1718, and 1×4000 gives 0.18 and so 2. Starts count frames at the rounded rate:
    // one hour at 23.976 is 3600 × 24 = 86,400. For 00:59:59;28 the count is 3599 × 30 + 28 =
    // 107,998, less the 108 numbers that drop-frame skips (two in each minute but every tenth), so
    // 107,890.
    const struct {
        FakeMovies::Movie source;
        const char* timecode;
        int width;
        std::optional<Start> start;
    } cases[]{{{.frameRate = 25}, "01:00:00:00", 1280, Start{90'000, false}},
              {{.frameRate = 29.97, .size = {1440, 1080}}, "00:59:59;28", 960, Start{107'890, true}},
              {{.frameRate = 23.976, .size = {2048, 858}}, "01:00:00:00", 1718, Start{86'400, false}},
              {{.size = {1, 4000}}, "soon", 2, std::nullopt},
              {{}, "23861:00:00:00", 1280, std::nullopt},
              {{.frameRate = 0}, "01:00:00:00", 1280, std::nullopt}};
    for (const auto& [source, timecode, width, first] : cases) {
        movies.add(movie, source);
        EXPECT_EQ(run(720, timecode), "done");
        EXPECT_EQ(movies.requests.back().width, width);
        // The three without a start are text that isn't a timecode, a rate of 0, and 23,861 hours,
        // which at 25 frames a second is 2,147,490,000 frames, just over what a signed 32-bit
        // number holds.
        EXPECT_EQ(movies.requests.back().timecode, first) << timecode;
    }
}

TEST_F(ProxyJobs, ANewProxyReplacesOlderOnesButNotAnotherMacsHeightOrPartial) {
    // Gives the names that remain beside the new proxy. The folder is noted before the store is
    // sent elsewhere in the middle of the job, because the job must finish and clear up where it
    // began.
    const auto makeAmongOlder = [&] {
        for (const char* name :
             {"Reel 1-0123456789abcdef-720p.mov", "Reel 1-0123456789abcdef-540p.mov",
              "Reel 1-0123456789abcdef-elsewhere.720p.partial.mov", "Reel 12-0123456789abcdef-720p.mov"})
            scratch.write(store.folder() / name, "older");
        start();
        const Path folder = store.folder();
        store.setFolders(std::nullopt, {}, false);
        EXPECT_EQ(lastReport(), "done");
        return filtered(namesIn(folder), [&](const std::string& name) { return name != plan().output.name(); });
    };
    // In the store's own cache, the movie's older proxies go whatever their height, and so does a
    // partial file left under another name. "Reel 12" merely begins like "Reel 1" and stays.
    EXPECT_THAT(makeAmongOlder(), ElementsAre("Reel 12-0123456789abcdef-720p.mov"));
    // In a shared folder only the older proxy of the same height is replaced, since the other
    // height and the partial file may belong to another Mac.
    store.setFolders(beside, {}, true);
    EXPECT_THAT(makeAmongOlder(),
                ElementsAre("Reel 1-0123456789abcdef-540p.mov", "Reel 1-0123456789abcdef-elsewhere.720p.partial.mov",
                            "Reel 12-0123456789abcdef-720p.mov"));
}

TEST_F(ProxyJobs, MacsThatMakeOneProxyInASharedFolderAtOnceEachFinishTheirOwn) {
    // Beside the session, in a chosen folder whatever the store is told of it, and in one it has left meanwhile.
    const Path chosen = scratch.makeFolder("Work") / "Quillmar Proxies";
    const struct {
        Path folder;
        bool shared;
        bool leftDuringTheJob;
    } places[]{{beside, true, false}, {chosen, false, false}, {chosen, true, true}};
    for (const auto& [folder, shared, leftDuringTheJob] : places) {
        SCOPED_TRACE(folder.string());
        // Named as the application names them, each by itself.
        ProxyManager first(services(), scratch / "first");
        // Both stores use the same services, and so the same fake movies and scheduler, which lets
        // one job be run inside a frame of the other.
        ProxyManager second(services(), scratch / "second");
        std::map<const ProxyManager*, Names> said;
        const auto make = [&](ProxyManager& mac) {
            mac.setFolders(folder, {}, shared);
            mac.make(mac.plan(movie, 720, "").value(), 0, 720, "",
                     [&, mac = &mac](const ProxyManager::JobState& state) { said[mac].push_back(words(*mac, state)); });
            // The plan was made before this, so the job must still end in the folder it was given.
            if (leftDuringTheJob)
                mac.setFolders(std::nullopt, {}, false);
        };
        // The second makes its whole proxy while the first has written its first frame, and both note their files
        // then.
        std::vector<std::pair<Path, bool>> partials;
        // The hook serves both jobs. The first job's first frame starts the second and runs it to
        // its end from inside the hook. The second's first frame enters the hook again, finds its
        // store busy and notes both partial files. Later frames find the list filled and do
        // nothing.
        movies.afterFrame = [&](double) {
            if (!partials.empty())
                return;
            if (!second.isBusy()) {
                make(second);
                scheduler.runUntilIdle();
                return;
            }
            // Both stores are still busy at this point, so both running plans exist. Noting them
            // later would be too late for the second, which finishes first.
            for (const ProxyManager* mac : {&first, &second})
                partials.emplace_back(mac->runningPlan().value().partial, files.exists(mac->runningPlan()->partial));
        };
        make(first);
        ASSERT_TRUE(runUntil([&] { return !first.isBusy() && !second.isBusy(); }));
        ASSERT_EQ(partials.size(), 2);
        // Both aim at one output name, so only distinct partial names keep them from writing into
        // each other's file.
        EXPECT_NE(partials[0].first.string(), partials[1].first.string());
        for (const auto& [partial, written] : partials)
            EXPECT_TRUE(written && ProxyCache::isPartial(partial.name())) << partial.string();
        for (const ProxyManager* mac : {&first, &second})
            EXPECT_EQ(said[mac].back(), "done");
        // The first job ends last and puts its proxy over the second's, so one file remains and no
        // partial.
        EXPECT_THAT(namesIn(folder), ElementsAre(plan().output.name()));
        // The next place may be the same folder, which has to start out empty.
        files.remove(folder / plan().output.name());
    }
}

TEST_F(ProxyJobs, EveryFailureHasItsWordsAndLeavesNoFile) {
    // The action is captured by copy because the hook runs long after this call has returned.
    const auto midway = [&](std::function<void()> act) { movies.afterFrame = [act](double) { act(); }; };
    // The job needs its own 1 GB on top of the 5 GB that must stay free, so 5.9 GB is refused at
    // the outset. Once it runs only the 5 GB count, and 4,999,999,999 is one byte under.
    const std::pair<std::function<void()>, const char*> cases[]{
        {[&] { files.free = 5'900'000'000; }, "not enough disk space: needs 6.0 GB free, 5.9 GB free"},
        {[&] { midway([&] { files.free = 4'999'999'999; }); }, "stopped: the disk dropped under 5 GB free"},
        {[&] { midway([&] { store.cancel(); }); }, "stopped"},
        {[&] { midway([&] { files.remove(ownPartial()); }); }, "the finished proxy couldn't be moved into place"},
        {[&] { midway([&] { scratch.write(ownPartial(), "cut short"); }); },
         "the finished proxy couldn't be moved into place"},
        {[&] {
             // The partial file is swapped for a readable proxy of a movie half as long. At 25
             // frames a second that is 30 × 25 = 750 frames against 60 × 25 = 1500, so it is the
             // comparison with the source that catches it, not a failure to open it.
             movies.add(scratch / "Media/Half.mov", {.seconds = 30});
             midway([&] { scratch.write(ownPartial(), "a proxy of Half.mov"); });
         },
         "the finished proxy holds 750 of the movie's 1500 frames, over 0.000–30.000 s of 0.000–60.000 s"},
        {[&] { movies.failure = {Step::settings}; }, "the ProRes Proxy writer refused 1280×720"},
        {[&] { movies.failure = {Step::finishing}; }, "the proxy didn't finish: ?"},
        {[&] { movies.known[movie].seconds.reset(); }, "the movie's picture track can't be read"},
        {[&] { movies.add(movie, {.decodes = false}); }, "macOS can't play this movie's picture (DNxHD/HR). Export the "
                                                         "reference as ProRes or H.264, or install ffmpeg"},
        {[&] { movies.known[movie].picture->codec = 0xa9787878; },
         "macOS can't play this movie's picture (codec '©xxx')"},
        {[&] { movies.known.clear(); }, "the file isn't a movie"}};
    for (const auto& [arrange, words] : cases) {
        // Undoes what the previous case changed before the next one is arranged. Exactly 6 GB free
        // is enough for a job to start.
        files.free = 6'000'000'000;
        movies.add(movie);
        movies.afterFrame = nullptr;
        movies.failure.reset();
        arrange();
        // Only the beginning is compared, as some failures go on with further detail.
        EXPECT_THAT(run(), StartsWith(words));
        EXPECT_THAT(namesIn(cache), IsEmpty()) << words;
    }
}

TEST_F(ProxyJobs, AFileWithNoPictureToConvertSaysWhatItIsOnEitherRoad) {
    using namespace std::string_literals;
    // A recording that stopped before its index was written: its kind, a spare box, and frames up to the file's end.
    const std::string unclosed = "\0\0\0\x14"
                                 "ftypqt  \0\0\0\0qt  "
                                 "\0\0\0\x08"
                                 "wide\0\0\0\0mdat frames"s;
    // Replaces the movie's bytes and makes the fake movies forget it, so macOS can't open the file
    // and the reason has to come from the bytes themselves. The bytes are copied into the returned
    // function, which runs later.
    const auto holding = [&](std::string bytes) {
        return [&, bytes] {
            scratch.write(movie, bytes);
            movies.known.clear();
        };
    };
    // Here the file is as it was, but reading it fails with the given error number, which must
    // decide the words whatever ffmpeg says.
    const auto refused = [&](int number) {
        return [&, number] {
            files.unreadable[movie] = number;
            movies.known.clear();
        };
    };
    // In most rows both roads must end in the same words. They differ for Matroska, where ffmpeg
    // can see that there is only sound, and for a damaged index, where macOS can only say that it
    // can't open the file and ffmpeg fails with its exit status.
    const struct {
        std::function<void()> file;
        /// What the ffmpeg program says of it.
        const char* description;
        /// Without that program, and with it.
        std::pair<const char*, const char*> words;
    } cases[]{
        {[&] { movies.known[movie].picture.reset(); },
         "Input #0, mov,mp4,m4a,3gp,3g2,mj2\n  Stream #0:0: Audio: aac",
         {ProxyFailure::noPicture, ProxyFailure::noPicture}},
        {holding(""),
         "Reel 1.mov: Invalid data found when processing input",
         {ProxyFailure::emptyFile, ProxyFailure::emptyFile}},
        {holding("\x9c\x1f\xe3\x07 and so on \xff"s),
         "[mov,mp4,m4a,3gp,3g2,mj2 @ 0x55d1] Format mov,mp4,m4a,3gp,3g2,mj2 detected only with low score of 1\n"
         "[mov,mp4,m4a,3gp,3g2,mj2 @ 0x55d1] moov atom not found\nReel 1.mov: Invalid data found when processing input",
         {ProxyFailure::notAMovie, ProxyFailure::notAMovie}},
        {holding(unclosed),
         "[mov,mp4,m4a,3gp,3g2,mj2 @ 0x55d1] moov atom not found",
         {ProxyFailure::indexMissing, ProxyFailure::indexMissing}},
        // Only that program reads this kind, and without it whether it holds a picture is for it to say.
        {holding("\x1a\x45\xdf\xa3 matroska"s),
         "Input #0, matroska,webm\n  Stream #0:0: Audio: flac",
         {"macOS can't play this movie's picture (macOS can't open this file type). Export the reference as ProRes or "
          "H.264, or install ffmpeg",
          ProxyFailure::noPicture}},
        {holding("\x89PNG\r\n\x1a\n\0\0\0\rIHDR a still"s),
         "Input #0, png_pipe, from 'Reel 1.mov':\n  Stream #0:0: Video: png, rgb24(pc), 64x64, 25 tbr",
         {ProxyFailure::notAMovie, ProxyFailure::notAMovie}},
        // Gone since it was planned, or refused to this Mac's user or to Quillmar.
        {refused(posix::noSuchFile),
         "Reel 1.mov: No such file or directory",
         {"the movie file isn't where Pro Tools says it is", "the movie file isn't where Pro Tools says it is"}},
        {refused(posix::permissionDenied),
         "Reel 1.mov: Permission denied",
         {"this Mac's user isn't allowed to read the movie file",
          "this Mac's user isn't allowed to read the movie file"}},
        {refused(posix::notPermitted),
         "Reel 1.mov: Operation not permitted",
         {"macOS didn't allow reading the movie", "macOS didn't allow reading the movie"}},
        // An index that neither reads: the program's attempt to convert it says how.
        {holding(unclosed.substr(0, 20) + "\0\0\0\x0c"
                                          "moov damaged"s),
         "[mov,mp4,m4a,3gp,3g2,mj2 @ 0x55d1] error reading header",
         {"macOS can't play this movie's picture (macOS can't open this file type)", "ffmpeg exit 1"}}};
    for (const bool withFFmpeg : {false, true})
        for (const auto& [file, description, words] : cases) {
            SCOPED_TRACE(description);
            files.unreadable.clear();
            movies.add(movie);
            // The pass without ffmpeg comes first, but the program is removed in both, so a case
            // never meets the script of the one before it.
            files.remove(store.bundledFFmpeg());
            if (withFFmpeg)
                installFFmpeg(fmt::format("printf '%s\\n' '{}' >&2; exit 1", description));
            // This comes after the movie was added again, because adding it would undo the damage.
            file();
            EXPECT_THAT(run(), StartsWith(withFFmpeg ? words.second : words.first));
            // ffmpeg's own words follow, when it was asked.
            if (withFFmpeg && contains(description, "low score")) {
                // The reason itself stays in plain words, and the program's own line is kept apart
                // as the detail.
                EXPECT_THAT(store.failureDetail().value_or(""), HasSubstr("detected only with low score of 1"));
            }
            EXPECT_THAT(namesIn(cache), IsEmpty());
        }
}

TEST_F(ProxyJobs, FFmpegsProgressArrivesWholeAndBeforeItsEnd) {
    // Of a 3-second movie, 1,500,000 µs is 0.5. That line is cut after "15", so reading it too
    // early would report almost nothing. N/A gives no fraction, 1,500,001 falls in the same
    // percent and is silent, and 9,000,000 is past the end and is held to 1.
    useFFmpeg(R"(echo '  Duration: 00:00:03.00, start' >&2; echo a proxy > "$out"
        echo out_time_us=N/A; printf out_time_us=15
        until [ -e "$0.go" ]; do sleep 0.01; done
        printf '00000\nout_time_us=1500001\nout_time_us=9000000\n')");
    start();
    ASSERT_TRUE(runUntil([&] { return files.exists(ownPartial()); }));
    // The partial file appears just before the half line is written. This pause lets that line
    // reach the store before the rest is released.
    letTimePass(0.05);
    scratch.write(store.bundledFFmpeg().string() + ".go", "");
    lastReport();
    EXPECT_THAT(reports, ElementsAre("accepted", "ffmpeg", "ffmpeg 0.5", "ffmpeg 1", "done"));
    EXPECT_THAT(namesIn(cache), ElementsAre(plan().output.name()));
}

TEST_F(ProxyJobs, FFmpegConvertsTheFirstPictureItDescribesInTheProxysColours) {
    // A matrix named in the description is used for the input. Without one, the 576-line picture
    // counts as smpte170m and the 1080-line one as bt709, and "progressive" isn't taken for a
    // name. RGB has no input matrix, and the proxy's height picks the output: bt709 at 720,
    // smpte170m at 540. In the second row the attached still is passed over and the first real
    // picture, 0:2, wins over the larger 0:3.
    const std::pair<const char*, const char*> cases[]{
        {"Stream #0:0: Video: mpeg2video (Main), yuv420p(tv, progressive), 720x576 [SAR 16:15 DAR 4:3]",
         "-map 0:0 -an -vf scale=-2:720:in_color_matrix=smpte170m:out_color_matrix=smpte170m,setparams=colorspace=6"},
        {"Stream #0:0: Video: mjpeg, yuvj420p(pc, bt470bg/unknown/unknown), 600x600 (attached pic)\n"
         "  Stream #0:1[0x2]: Audio: pcm_s24le\n"
         "  Stream #0:2[0x3]: Video: dnxhd (DNXHR LB), yuv422p(tv, bt709/bt709/bt709), 1280x720\n"
         "  Stream #0:3[0x4]: Video: dnxhd (DNXHR LB), yuv422p(tv, bt709), 1920x1080",
         "-map 0:2 -an -vf scale=-2:720:in_color_matrix=bt709:out_color_matrix=bt709,setparams=colorspace=1"},
        {"Stream #0:0: Video: dnxhd, yuv422p(tv, progressive), 1920x1080",
         "-map 0:0 -an -vf scale=-2:720:in_color_matrix=bt709:out_color_matrix=bt709,setparams=colorspace=1"},
        {"Stream #0:0: Video: prores, yuv422p10le(tv, bt470bg/bt470bg/gamma28), 720x576",
         "-map 0:0 -an -vf scale=-2:720:in_color_matrix=bt470:out_color_matrix=smpte170m,setparams=colorspace=6"},
        {"Stream #0:0: Video: ffv1, yuv422p10le(tv, smpte240m), 1920x1080",
         "-map 0:0 -an -vf scale=-2:720:in_color_matrix=smpte240m:out_color_matrix=bt709,setparams=colorspace=1"},
        {"Stream #0:0: Video: vp9 (Profile 2), yuv420p10le(tv, bt2020nc/bt2020/smpte2084), 3840x2160",
         "-map 0:0 -an -vf scale=-2:720:in_color_matrix=bt2020:out_color_matrix=bt2020,setparams=colorspace=9"},
        {"Stream #0:0: Video: png (png  / 0x20676E70), rgb24(pc, progressive), 320x180",
         "-map 0:0 -an -vf scale=-2:720:out_color_matrix=bt709,setparams=colorspace=1"},
        {"Stream #0:0: Video: vp9 (Profile 1), gbrp(pc, gbr/unknown/unknown, progressive), 960x720",
         "-map 0:0 -an -vf scale=-2:540:out_color_matrix=smpte170m,setparams=colorspace=6"},
        // A picture line that it can't read is left to the program.
        {"Stream #0:0: Video: rawvideo", "-an -vf scale=-2:720 "}};
    for (const auto& [description, arguments] : cases) {
        // The script notes its arguments in a file beside itself, joined by spaces, so the
        // expected text has to match their order as well.
        useFFmpeg(R"(echo "$*" > "$0.said"; echo a proxy > "$out")", description);
        // Only the row that expects a 540-line scale asks for that height.
        const std::int64_t height = contains(arguments, ":540:") ? 540 : 720;
        EXPECT_EQ(run(height), "done");
        EXPECT_THAT(scratch.read(store.bundledFFmpeg().string() + ".said"), HasSubstr(arguments)) << description;
    }
}

TEST_F(ProxyJobs, FFmpegsFailuresKeepWhatItSaidForThatJobOnly) {
    // A program ended by a signal counts as stopped and has no detail. The second script exits
    // with 0, yet the error it wrote still makes the job fail. In the third, the address is cut
    // from "[mxf @ 0x1f]", the line "more" is left out, and the last line counts although no
    // newline ends it. Success with an unreadable file fails when the proxy is to be moved.
    const struct {
        const char* script;
        const char* reason;
        std::optional<std::string> detail;
    } cases[]{{"kill -9 $$", "stopped", std::nullopt},
              {"echo 'Error writing trailer of x: No space left on device' >&2", "ffmpeg exit 228",
               "Error writing trailer of x: No space left on device"},
              {"printf '[mxf @ 0x1f] bad\\nmore\\nError last' >&2; exit 1", "ffmpeg exit 1", "[mxf] bad · Error last"},
              {"exit 0", "the finished proxy couldn't be moved into place", std::nullopt}};
    for (const auto& [script, reason, detail] : cases) {
        // Half a file is written first, so there is something to clear away whichever way the
        // program ends.
        useFFmpeg(std::string("echo half > \"$out\"; ") + script);
        EXPECT_EQ(run(), reason);
        EXPECT_EQ(store.failureDetail(), detail);
        EXPECT_THAT(namesIn(cache), IsEmpty());
    }
    files.free = 0;
    run();
    EXPECT_EQ(store.failureDetail(), std::nullopt);
}

TEST_F(ProxyJobs, FFmpegIsStoppedByACancelOrForRoom) {
    // With exec the sleep takes over the shell's process, so stopping the child leaves no sleeper
    // behind.
    useFFmpeg(R"(echo half > "$out"; echo '[x] noise' >&2; echo out_time_us=0; exec sleep 600)");
    start();
    store.cancel();
    EXPECT_EQ(lastReport(), "stopped");
    // The cancel came before the scheduler ran, so no program may have been started at all.
    EXPECT_THAT(launcher.children, IsEmpty());

    start();
    ASSERT_TRUE(runUntil([&] { return files.exists(ownPartial()); }));
    store.cancel();
    // Cancelling a running program only asks it to end. The store stays busy until the child is
    // gone, so no new job can meet its partial file.
    EXPECT_TRUE(store.isBusy());
    EXPECT_EQ(lastReport(), "stopped");

    start();
    // The job was accepted with enough room, so this drop has to be noticed while ffmpeg runs.
    files.free = 4'999'999'999;
    EXPECT_EQ(lastReport(), "stopped: the disk dropped under 5 GB free");
    // The script did write "[x] noise", but a stop that the store itself ordered isn't explained
    // with the program's words.
    EXPECT_EQ(store.failureDetail(), std::nullopt);
    EXPECT_THAT(namesIn(cache), IsEmpty());

    // While it only describes the movie, on a drive that takes its time.
    files.free = 6'000'000'000;
    // This script sleeps on the request for a description too, so the job never gets as far as
    // converting. The movie still counts as undecodable from the setup above.
    installFFmpeg("exec sleep 600");
    start();
    ASSERT_TRUE(runUntil([&] { return launcher.last() && launcher.last()->isRunning(); }));
    store.cancel();
    EXPECT_EQ(lastReport(), "stopped");
    // No engine is reported, because the conversion had not begun.
    EXPECT_THAT(reports, ElementsAre("accepted", "stopped"));
    EXPECT_FALSE(launcher.last()->isRunning());
    EXPECT_THAT(namesIn(cache), IsEmpty());
}

} // namespace
} // namespace qm::testing
