/*
 * Times work, picks percentiles from samples and prints results to standard output, one flushed
 * line each.
 */
#include "bench/common/Figures.h"

#include "QMHost/portable/SystemClock.h"

#include <fmt/core.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace qm::bench {

void report(std::string_view name, double value, std::string_view unit) {
    // Whole values print without decimals, others with three: 12 stays "12", 12.5 becomes
    // "12.500".
    fmt::print("{} {:.{}f} {}\n", name, value, value == std::round(value) ? 0 : 3, unit);
    std::fflush(stdout);
}

double percentile(std::vector<double> samples, double share) {
    if (samples.empty())
        return std::nan("");
    std::ranges::sort(samples);
    // Nearest rank, without interpolation: the median of four samples is the second, not a mean.
    // The clamp lets a share of 0 give the smallest sample.
    const auto rank = static_cast<std::size_t>(std::ceil(share * static_cast<double>(samples.size())));
    return samples[std::clamp<std::size_t>(rank, 1, samples.size()) - 1];
}

double median(std::vector<double> samples) {
    return percentile(std::move(samples), 0.5);
}

double secondsTaken(const std::function<void()>& work) {
    const host::SystemClock clock;
    const double start = clock.uptime();
    work();
    return clock.uptime() - start;
}

double medianSeconds(int runs, const std::function<void()>& work) {
    std::vector<double> times(static_cast<std::size_t>(runs));
    std::ranges::generate(times, [&] { return secondsTaken(work); });
    return median(std::move(times));
}

} // namespace qm::bench
