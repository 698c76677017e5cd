/*
 * Formats a histogram's percentiles and largest value through one helper, which turns an absent
 * figure into the dash.
 */
#include "QMCore/follow/HistogramWords.h"

#include <fmt/core.h>

namespace qm::HistogramWords {
namespace {

std::string milliseconds(std::optional<double> value) {
    return value ? fmt::format("{:.0f}", *value) : "–";
}

} // namespace

std::string percentile(const Histogram& times, double fraction) {
    return milliseconds(times.percentile(fraction));
}

// maxMs reads 0 before the first value, so the total decides whether there is a largest one.
std::string largest(const Histogram& times) {
    return milliseconds(times.total > 0 ? std::optional(times.maxMs) : std::nullopt);
}

std::string spread(const Histogram& times) {
    return fmt::format("≤ {} ms median, ≤ {} ms 95%", percentile(times, 0.5), percentile(times, 0.95));
}

} // namespace qm::HistogramWords
