#pragma once

#include "QMCore/support/Date.h"
#include "QMCore/support/Unicode.h"
#include "QMCore/support/UserDefaults.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace qm {

/// Where each movie started in each session when Pro Tools last said so.
class SeenPlacements {
public:
    struct Seen {
        /// The movie's start on the session's timeline.
        double seconds = 0;
        /// Of the movie file, when noted.
        std::int64_t size = 0;
        double modified = 0;
        Date at;

        bool operator==(const Seen&) const = default;
    };
    using Entries = std::map<std::string, Seen, TextLess>;

    static constexpr std::string_view key = "Quillmar.seenPlacements.v2";
    static constexpr std::size_t cap = 200;

    /// `user` is the login name, which is kept out of the stored paths.
    explicit SeenPlacements(std::string user) : user(std::move(user)) {}
    /// Empty when the stored value is missing or damaged.
    static SeenPlacements load(const UserDefaults& defaults, std::string user);
    void save(UserDefaults& defaults) const;

    /// True when the record changed and should be saved; a repeat within ten minutes changes nothing.
    bool note(std::string_view session, std::string_view movie, const Seen& seen);
    /// Absent too when the file has changed since.
    std::optional<Seen> last(std::string_view session, std::string_view movie, std::int64_t size,
                             double modified) const;
    /// Drops the session's other movies; true when there were any.
    bool keepOnly(std::string_view session, std::string_view movie);

    const Entries& all() const { return all_; }

    bool operator==(const SeenPlacements&) const = default;

private:
    std::string entryKey(std::string_view session, std::string_view movie) const;

    std::string user;
    Entries all_;
};

} // namespace qm
