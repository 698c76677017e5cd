/*
 * Does the sums and makes the choices for the proxy folders from values passed in, without
 * touching the disk: prune() only names what to delete. Proxy files are recognised by their ending
 * and by a key within the name.
 */
#include "QMCore/proxies/ProxyCache.h"

#include "QMCore/proxies/ProxyPlan.h"
#include "QMCore/support/Numbers.h"
#include "QMCore/support/Text.h"

#include <fmt/core.h>

#include <algorithm>

namespace qm::ProxyCache {

std::int64_t estimate(double seconds, std::int64_t height) {
    constexpr double bytesPerSecondAt720 = 2'200'000;
    const double scale = static_cast<double>(height) / 720;
    // The size grows with the picture's area: height 1080 gives 1.5 × 1.5 = 2.25 times the rate,
    // or 4,950,000 bytes a second.
    return saturatingInt(atLeast(seconds, 0) * bytesPerSecondAt720 * scale * scale);
}

std::optional<std::string> roomProblem(std::optional<std::int64_t> estimate, std::int64_t free) {
    // An unknown estimate counts as 0, so only the reserve is asked for.
    const std::int64_t needed = saturatingAdd(estimate.value_or(0), reserve);
    if (free >= needed)
        return std::nullopt;
    return fmt::format("needs {} free, {} free", gigabytes(needed), gigabytes(free));
}

std::string gigabytes(std::int64_t bytes) {
    return fmt::format("{:.1f} GB", static_cast<double>(bytes) / 1e9);
}

std::vector<Path> prune(const std::vector<Entry>& entries, const std::set<Path>& keep, Date now, Limits limits) {
    std::vector<Path> doomed;
    std::vector<Entry> staying;
    std::int64_t total = 0;
    for (const Entry& entry : entries) {
        if (!keep.contains(entry.path) && now - entry.lastUsed > limits.maxAge) {
            doomed.push_back(entry.path);
        } else {
            staying.push_back(entry);
            // Kept entries count too, so they can push others out, and the rest may still exceed
            // the cap.
            total = saturatingAdd(total, entry.bytes);
        }
    }
    std::ranges::stable_sort(staying, {}, &Entry::lastUsed);
    for (const Entry& entry : staying) {
        // With a cap of 20 GB and three 8 GB entries, the oldest goes and the remaining 16 GB
        // stay.
        if (total > limits.cap && !keep.contains(entry.path)) {
            doomed.push_back(entry.path);
            total = saturatingSubtract(total, entry.bytes);
        }
    }
    return doomed;
}

bool stops(const Path& running, const std::optional<Path>& newMovie) {
    return newMovie && !sameMovie(running, *newMovie);
}

bool sameMovie(const Path& a, const Path& b) {
    return a.standardized() == b.standardized();
}

bool isProxy(std::string_view name) {
    return name.ends_with("p.mov") && hasKey(name);
}

bool isPartial(std::string_view name) {
    return name.ends_with("p.partial.mov") && hasKey(name);
}

bool hasKey(std::string_view name) {
    const std::vector<std::string> pieces = splitDroppingEmpty(name, "-");
    // The key is the last piece but one, so hyphens in the pieces before it do no harm.
    return pieces.size() >= 3 && ProxyPlan::isKey(pieces[pieces.size() - 2]);
}

} // namespace qm::ProxyCache
