// How the time to scrub a full event log grows with the number of names in it.
#include "QMCore/diagnostics/LogPrivacy.h"
#include "QMCore/support/Text.h"
#include "bench/common/Figures.h"

#include <fmt/core.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <random>

namespace {

using namespace qm;

// The log's size stays the same whatever the number of names, so that a difference in time comes
// from the names alone.
constexpr std::size_t logSize = 1 << 20;
/// In every name, so that one search tells whether any is left.
constexpr std::string_view mark = "Zoë";

// The seed is fixed, so the 50 names of the small run are also the first 50 of the large one. The
// index at the end keeps the names distinct even where the syllables repeat.
std::vector<std::string> inventNames(std::size_t count) {
    constexpr std::array syllables{"ba", "ce", "di", "fo", "gu", "ha", "ké", "li", "mo", "nu", "pa", "re", "si", "to"};
    std::minstd_rand random(7);
    std::vector<std::string> names(count);
    for (std::size_t index = 0; index < count; ++index) {
        for (int syllable = 0; syllable < 4; ++syllable)
            names[index] += syllables.at(random() % syllables.size());
        // Even names are joined by underscores, as in "_Zoë_0006"; odd ones hold spaces and an
        // apostrophe, as in " Zoë's take 0007". The format is chosen at run time, so fmt can't
        // check it at compile time and needs fmt::runtime.
        names[index] += fmt::format(fmt::runtime(index % 2 == 0 ? "_{}_{:04}" : " {}'s take {:04}"), mark, index);
    }
    return names;
}

// The names take turns, each standing twice in a round of three lines. A round is about 300 bytes,
// which makes more than 3000 rounds, so all 2000 names of the large run occur.
std::string logWith(const std::vector<std::string>& names) {
    std::string log;
    for (std::size_t line = 0; log.size() < logSize; ++line)
        log += fmt::format(
            "2026-03-14 09:05:01.250  MOVIE · /Users/sam/Movies/{0}.mov · online true · the only one linked\n"
            "2026-03-14 09:05:01.300  FOLLOW · RX · Picture ready · {0}.mov · starts 01:00:00:00 · video front\n"
            "2026-03-14 09:05:01.350  PICTURE · seek done · showing\n",
            names[line % names.size()]);
    return log;
}

/// Reports the times, and gives that of scrubbing; absent when a name was left.
std::optional<double> measure(std::size_t count) {
    const std::string log = logWith(inventNames(count));
    LogPrivacy privacy(LogPrivacy::newSecret(), {.home = Path("/Users/sam"), .loginName = "sam"});
    // Learning comes first, as it gives the scrubber the names to look for. It is timed once,
    // because a second pass would start with the names already known.
    const double learning = bench::secondsTaken([&] { privacy.learn(LogPrivacy::Source::ownLog, "", log); });
    std::string scrubbed;
    const double scrubbing =
        bench::medianSeconds(15, [&] { scrubbed = privacy.scrub(LogPrivacy::Source::ownLog, log); });
    bench::report(fmt::format("scrub.names{}.learn", count), learning * 1000, "ms");
    bench::report(fmt::format("scrub.names{}", count), scrubbing * 1000, "ms");
    // A scrub that leaves a name gives no time, so that main can't report its speed as a result.
    return contains(scrubbed, mark) ? std::nullopt : std::optional(scrubbing);
}

/// As a pack reads crash reports: learning from them and scrubbing them, in seconds.
double packReports(std::size_t size) {
    const std::vector<std::string> names = inventNames(500);
    std::string report;
    for (std::size_t line = 0; report.size() < size; ++line)
        report += fmt::format("{0} Quillmar 0x{1:x} open (/Users/sam/Movies/{2}/{2}.mov) + 12\n"
                              "Failed to open '/Volumes/Raid {1}/{2}.wav': No such file or directory\n",
                              line % 64, line, names[line % names.size()]);
    std::string scrubbed;
    // The time includes making the LogPrivacy and its secret, not just learning and scrubbing.
    const double seconds = bench::secondsTaken([&] {
        LogPrivacy privacy(LogPrivacy::newSecret(), {.home = Path("/Users/sam"), .loginName = "sam"});
        privacy.learn(LogPrivacy::Source::crashReport, "Quillmar-2026-03-14-090503.crash", report);
        scrubbed = privacy.scrub(LogPrivacy::Source::crashReport, report);
    });
    // If a name was left, the figure reported is NaN.
    return contains(scrubbed, mark) ? std::nan("") : seconds;
}

} // namespace

int main() {
    const auto few = measure(50);
    const auto many = measure(2000);
    if (!few || !many) {
        fmt::print(stderr, "A name was left in the log.\n");
        return EXIT_FAILURE;
    }
    // The large run has 40 times the names in a log of the same size. A ratio near 1 means that
    // the number of names hardly matters.
    bench::report("scrub.growth", *many / *few, "x");
    bench::report("scrub.reports5MiB", packReports(5 << 20), "s");
    return EXIT_SUCCESS;
}
