#pragma once

#include "QMCore/support/Date.h"
#include "QMCore/support/Path.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

/// The limits of the proxy folders.
namespace qm::ProxyCache {

inline constexpr std::int64_t cap = 20'000'000'000;
inline constexpr double maxAge = 30 * 86'400;
/// The bytes that stay free on a disk, whatever is made or copied.
inline constexpr std::int64_t reserve = 5'000'000'000;

struct Entry {
    Path path;
    std::int64_t bytes = 0;
    Date lastUsed;

    bool operator==(const Entry&) const = default;
};

struct Limits {
    std::int64_t cap = ProxyCache::cap;
    double maxAge = ProxyCache::maxAge;
};

/// The bytes that a proxy will take.
std::int64_t estimate(double seconds, std::int64_t height);
std::optional<std::string> roomProblem(std::optional<std::int64_t> estimate, std::int64_t free);
/// Bytes as "1.2 GB".
std::string gigabytes(std::int64_t bytes);

/// What to delete: first all that is too old, then the least recently used until the rest fits the cap.
std::vector<Path> prune(const std::vector<Entry>& entries, const std::set<Path>& keep, Date now, Limits limits = {});

/// Whether the job for the `running` movie must stop, now that the session uses `newMovie`.
bool stops(const Path& running, const std::optional<Path>& newMovie);
bool sameMovie(const Path& a, const Path& b);

bool isProxy(std::string_view name);
bool isPartial(std::string_view name);
bool hasKey(std::string_view name);

} // namespace qm::ProxyCache
