/*
 * Counts values into equal buckets plus one overflow bucket, and reads percentiles back by walking
 * the running sum up to a rank.
 */
#include "QMCore/follow/Histogram.h"

#include "QMCore/support/Numbers.h"

#include <algorithm>
#include <cmath>

namespace qm {

Histogram::Histogram(double bucketMs, std::size_t buckets) : bucketMs(bucketMs), counts(buckets + 1) {}

void Histogram::add(double ms) {
    if (!std::isfinite(ms))
        return;
    const auto overflow = static_cast<double>(counts.size() - 1);
    ++counts[static_cast<std::size_t>(clamped(ms / bucketMs, 0, overflow))];
    ++total;
    maxMs = std::max(maxMs, ms);
}

std::optional<double> Histogram::percentile(double fraction) const {
    if (total < 1)
        return std::nullopt;
    // The rank counts from 0: 20 values at 0.95 give floor(18.05) = 18, so the walk stops at the
    // bucket holding the 19th smallest.
    const std::int64_t rank = saturatingInt(std::floor(static_cast<double>(total - 1) * fraction));
    std::int64_t sum = 0;
    for (std::size_t bucket = 0; bucket + 1 < counts.size(); ++bucket) {
        sum += counts[bucket];
        if (sum > rank)
            return static_cast<double>(bucket + 1) * bucketMs;
    }
    return maxMs;
}

} // namespace qm
