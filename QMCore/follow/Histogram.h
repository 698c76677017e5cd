#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace qm {

/// Counts of millisecond values in equal buckets.
struct Histogram {
    double bucketMs;
    /// One more than there are buckets: the last counts everything beyond them.
    std::vector<std::int64_t> counts;
    std::int64_t total = 0;
    double maxMs = 0;

    Histogram(double bucketMs, std::size_t buckets);

    /// Ignores what isn't finite.
    void add(double ms);
    /// The upper edge of the bucket below which this fraction of the values lies, or the largest value when that is
    /// beyond the buckets. Absent when nothing was counted.
    std::optional<double> percentile(double fraction) const;

    bool operator==(const Histogram&) const = default;
};

} // namespace qm
