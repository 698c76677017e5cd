// A send waits for the look at Pro Tools' log: the first look at 100 MB beside grep, and a look after an append.
#include "QMCore/support/Text.h"
#include "QMHost/portable/PosixProcessLauncher.h"
#include "QMPlatform/protools/ProToolsTraceWatcher.h"
#include "bench/common/Figures.h"
#include "tests/support/Must.h"
#include "tests/support/ScratchFolder.h"

#include <fmt/core.h>

#include <array>
#include <random>

using namespace qm;

namespace {

constexpr int runs = 5;
// The watcher is given just the folder and has to find the log in it. Writing and appending use
// the same name, so that both reach one file.
constexpr std::string_view logName = "Pro_Tools_2025_03_01.txt";

/// Chatter that often begins as a marker does, with a playlist every 500 lines.
std::string logText(std::size_t size) {
    // Several lines share their opening words with those of the playlist below, such as
    // "ClientQ::Give: UME_" and "Sending: UME_", so a search can't dismiss them by their first
    // characters.
    constexpr std::array chatter{"ClientQ::Give: UME_GetEngineStatus",
                                 "Performing TCommand: TSelectCommand",
                                 "SLnk_Messenger::UME_Heartbeat sequence",
                                 "Progress: Building waveform overviews",
                                 "Sending: UME_TransportState to the video engine",
                                 "DAE: CPU load within limits, disk buffers filled, voices in use",
                                 "Playlist edit: trimmed clip on track Dialog to Timecode position",
                                 "CFicStreamManager::AllocateBuffers for /Volumes/Media/Audio Files/Take"};
    constexpr std::array playlist{"ClientQ::Give: UME_StartOfPlaylist",
                                  "Playlist Segment: MobID: 060a2b340101010501010f10",
                                  "Playlist Segment: tcStart: 86400 duration: 28800",
                                  "Playlist Segment: fileOffset: 0",
                                  "UpdateVideoPlayList Sending entire region regionStart=0 duration=28800 startframe=0",
                                  "Sending: UME_EndOfPlaylist"};

    // The default seed makes the text the same on each run, so that figures from different runs
    // can be compared.
    std::minstd_rand random;
    std::string text = "0.0,00103,0033: UME_RequestLinkFileSource path: /Volumes/Media/Reel 1.mov\n";
    // The size is checked before a line is added, so the text ends with a whole line and may pass
    // the size by a part of it.
    for (std::size_t line = 0; text.size() < size; ++line) {
        text += fmt::format("{:.6f},00103,0033: ", static_cast<double>(line) * 0.0137);
        text += line % 500 < playlist.size() ? playlist[line % 500]
                                             : fmt::format("{} {}", chatter[random() % chatter.size()], random());
        text += '\n';
    }
    return text;
}

// The first look, untimed, takes in whatever the folder holds. The same watcher then looks after
// each append, so that a timed look has just the new text to deal with. The append itself stays
// outside the timing.
double lookAfterAppend(const testing::ScratchFolder& folder, const host::FileSystem& files) {
    ProToolsTraceWatcher watcher(files, folder.path());
    watcher.look();
    const std::string more = logText(10'000);
    std::vector<double> seconds;
    for (int run = 0; run < 101; ++run) {
        folder.append(logName, more);
        seconds.push_back(bench::secondsTaken([&] { watcher.look(); }));
    }
    return bench::median(seconds);
}

} // namespace

int main() {
    const testing::ScratchFolder folder;
    const host::PosixFileSystem files;
    const Path log = folder.write(logName, logText(100'000'000));
    const Path markers = folder.write("markers", join(ProToolsTraceReader::markers(), "\n"));

    // Each run makes a new watcher, so that nothing remembered from an earlier look shortens this
    // one.
    const double ours = bench::medianSeconds(
        runs, [&] { testing::must(ProToolsTraceWatcher(files, folder.path()).look().placement()); });
    host::PosixProcessLauncher launcher;
    // Counting with -c makes grep read the whole log instead of stopping at a match, and -F takes
    // the markers as plain strings, one a line. The C locale makes it compare bytes, without
    // decoding characters.
    const host::Command grep{.program = Path("grep"),
                             .arguments = {"-cFf", markers.string(), log.string()},
                             .environment = {{"LC_ALL", "C"}}};
    const double theirs = bench::medianSeconds(runs, [&] {
        // grep exits with 0 only if some line matched, so this also catches a search that found
        // nothing.
        if (!testing::must(launcher.run(grep, 600)).status.succeeded())
            throw std::runtime_error("grep found nothing");
    });
    bench::report("ptlog.cold", ours * 1e3, "ms");
    bench::report("ptlog.grep", theirs * 1e3, "ms");
    bench::report("ptlog.vs_grep", ours / theirs, "ratio");

    const testing::ScratchFolder other;
    // Comes after the cold runs, since it makes the log about 1 MB longer.
    const double afterMuch = lookAfterAppend(folder, files);
    bench::report("ptlog.append_10kB", afterMuch * 1e6, "us");
    // The other folder starts without a log. A ratio near 1 means that a look after an append
    // costs the same however much was read before.
    bench::report("ptlog.append_vs_new_log", afterMuch / lookAfterAppend(other, files), "ratio");
}
