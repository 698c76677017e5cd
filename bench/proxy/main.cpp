// Making a 720-line proxy of 30 s of 1080p H.264 and of a second of 8K, beside the ffmpeg program doing the same on
// the same cores.

#include "QMHost/portable/PosixProcessLauncher.h"
#include "QMHost/portable/media/FFmpegMovieProbe.h"
#include "QMHost/portable/media/FFmpegTranscoder.h"
#include "QMPlatform/proxies/AVProxyMaker.h"
#include "bench/common/Figures.h"
#include "tests/support/ScratchFolder.h"

#include <sys/resource.h>

#include <filesystem>
#include <functional>
#include <stdexcept>

namespace {

using namespace qm;

constexpr int runs = 4;
constexpr double seconds = 30;

void ffmpeg(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"-v", "error", "-y"});
    const auto ran = host::PosixProcessLauncher().run({Path("ffmpeg"), arguments}, 3600).value();
    if (!ran.status.succeeded())
        throw std::runtime_error(ran.errorOutput);
}

Path repeated(const Path& clip, int times, const Path& movie) {
    ffmpeg({"-stream_loop", std::to_string(times - 1), "-i", clip.string(), "-c", "copy", movie.string()});
    return movie;
}

void makeProxy(const Path& movie, const Path& proxy) {
    host::PosixFileSystem files;
    host::FFmpegMovieProbe probe;
    host::FFmpegTranscoder transcoder;
    const AVProxyMaker maker(files, probe, transcoder);
    if (const auto codec = maker.undecodableCodec(movie))
        throw std::runtime_error(*codec);
    if (const auto made = maker.make(
            {movie, proxy, 720, "01:00:00:00"}, [](double) {}, [] { return false; });
        !made)
        throw std::runtime_error(made.error().description);
}

/// The medians of pairs of runs, ours and the reference's back to back, the first of each pair in turn: a change in
/// the machine's load weighs on both of a pair, and on neither always first.
struct Pairs {
    double ours;
    double reference;
    double ratio;
};

Pairs timedInPairs(const std::function<void()>& runOurs, const std::function<void()>& runReference) {
    std::vector<double> ours;
    std::vector<double> reference;
    std::vector<double> ratios;
    for (int run = 0; run < runs; ++run) {
        if (run % 2 == 0) {
            ours.push_back(bench::secondsTaken(runOurs));
            reference.push_back(bench::secondsTaken(runReference));
        } else {
            reference.push_back(bench::secondsTaken(runReference));
            ours.push_back(bench::secondsTaken(runOurs));
        }
        ratios.push_back(ours.back() / reference.back());
    }
    return {bench::median(ours), bench::median(reference), bench::median(ratios)};
}

/// The ffmpeg program's proxy of the same movie by one of the library's encoders of the kind.
void referenceProxy(const Path& movie, const char* encoder, const Path& proxy) {
    ffmpeg({"-i", movie.string(), "-an", "-vf", "scale=-2:720", "-pix_fmt", "yuv422p10le", "-c:v", encoder,
            "-profile:v", "0", "-timecode", "01:00:00:00", proxy.string()});
}

double peakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024;
}

} // namespace

int main() {
    const testing::ScratchFolder scratch;
    const Path clip = scratch / "clip.mov";
    const Path proxy = scratch / "proxy.mov";
    // Grain keeps decoder and encoder as busy as a film does.
    ffmpeg({"-f", "lavfi", "-i", "testsrc2=s=1920x1080:r=24:d=3,noise=alls=6:allf=t", "-c:v", "libx264", "-preset",
            "veryfast", "-b:v", "12M", "-bf", "3", "-pix_fmt", "yuv420p", clip.string()});
    const Path movie = repeated(clip, 10, scratch / "movie.mov");

    makeProxy(clip, proxy);
    const double shortPeak = peakMegabytes();
    makeProxy(movie, proxy);
    const double longPeak = peakMegabytes();
    // The picture is nearly all of the file: its timecode track is one sample.
    const double megabitsPerSecond =
        static_cast<double>(std::filesystem::file_size(proxy.string())) * 8 / seconds / 1e6;

    const Pairs hd = timedInPairs([&] { makeProxy(movie, proxy); },
                                  [&] { referenceProxy(movie, "prores_aw", scratch / "reference.mov"); });
    bench::report("proxy.seconds", hd.ours, "s");
    bench::report("proxy.ffmpeg_seconds", hd.reference, "s");
    bench::report("proxy.vs_ffmpeg", hd.ratio, "x");
    bench::report("proxy.speed", seconds / hd.ours, "x_real_time");
    bench::report("proxy.peak_memory_3s", shortPeak, "MB");
    bench::report("proxy.peak_memory_30s", longPeak, "MB");
    bench::report("proxy.megabits_per_second", megabitsPerSecond, "Mbit/s");
    // The kind's published rate at 1280×720 and 24 frames a second.
    bench::report("proxy.rate_vs_kind", megabitsPerSecond / 18, "x");

    // A second of 8K from a camera: each frame is sixteen times the 1080p one, scaled to a sixth of its lines.
    const Path eightK = scratch / "8k.mov";
    ffmpeg({"-f", "lavfi", "-i", "testsrc2=s=7680x4320:r=24:d=1,noise=alls=6:allf=t", "-c:v", "libx264", "-preset",
            "veryfast", "-b:v", "100M", "-maxrate", "150M", "-bufsize", "150M", "-bf", "3", "-pix_fmt", "yuv420p",
            eightK.string()});
    const Pairs large = timedInPairs([&] { makeProxy(eightK, proxy); },
                                     [&] { referenceProxy(eightK, "prores_ks", scratch / "reference.mov"); });
    bench::report("proxy.8k_seconds", large.ours, "s");
    bench::report("proxy.8k_prores_ks_seconds", large.reference, "s");
    bench::report("proxy.8k_vs_prores_ks", large.ratio, "x");
}
