#pragma once

#include "QMCore/support/Date.h"
#include "QMCore/support/Path.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

/// The files of one movie's proxy at one height, named "<safe name>-<key>-<height>p.mov", and how ffmpeg makes it.
struct ProxyPlan {
    /// One version of a movie file.
    struct Movie {
        Path path;
        std::int64_t size = 0;
        Date modified;

        bool operator==(const Movie&) const = default;
    };

    Path movie;
    Path output;
    /// What the maker writes; it becomes `output` once it is complete. See madeBy().
    Path partial;
    std::vector<std::string> arguments;
    /// Stays when the movie is moved and changes when it is rewritten.
    std::string versionKey;
    /// The same proxy under the older naming, whose key held the movie's whole path.
    Path legacyOutput;

    ProxyPlan(const Movie& source, const Path& cacheFolder, std::int64_t height, std::string_view startTimecode);

    /// The same plan with a partial file that only one maker writes, "<safe name>-<key>-<maker>.<height>p.partial.mov":
    /// two Macs that make the same proxy in one shared folder never write, finish or remove each other's. The name is
    /// still a partial's to every Mac's tidying, which leaves another's alone while it is fresh.
    ProxyPlan madeBy(std::string_view maker) const;
    /// A file of either name, in any proxy folder, is this plan's proxy. The current name comes first.
    std::array<std::string, 2> fileNames() const;
    /// Those of the files that are other proxies of the same movie: earlier versions, other heights, partial files.
    std::vector<Path> stale(const std::vector<Path>& files) const;

    /// The 64-bit FNV-1a hash, as 16 hexadecimal digits.
    static std::string key(std::string_view text);
    static bool isKey(std::string_view text);
    /// Letters, numbers, " ", "_" and "." stay; any other character becomes "_".
    static std::string safeName(std::string_view text);

    bool operator==(const ProxyPlan&) const = default;
};

} // namespace qm
