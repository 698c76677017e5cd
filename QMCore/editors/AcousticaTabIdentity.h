#pragma once

#include "QMCore/support/Collections.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace qm {

/// What Acoustica shows of the document in front, in seconds; absent where it couldn't be read.
struct AcousticaSighting {
    std::optional<double> cursor = std::nullopt;
    std::optional<double> viewFrom = std::nullopt;
    std::optional<double> viewTo = std::nullopt;
    /// Of the time format in use.
    double step = 0;
};

struct AcousticaResolution {
    enum class Kind { tab, outside, unknown };

    Kind kind = Kind::unknown;
    /// Only for `tab`.
    std::int64_t tab = 0;

    bool operator==(const AcousticaResolution&) const = default;
};

/// Works out which tab of a send each of Acoustica's documents holds, since their titles don't say: by a view of the
/// whole document, which ends at the tab's length, or by the file that is read while it plays.
template <class Key>
class AcousticaTabIdentity {
public:
    using Resolution = AcousticaResolution;
    using Lengths = std::map<std::int64_t, double>;

    struct Claim {
        /// Absent for a document outside the send.
        std::optional<std::int64_t> tab = std::nullopt;
        /// Playback showed it, or a whole view that fitted one tab only.
        bool sure = false;

        bool operator==(const Claim&) const = default;
    };

    /// `earlier` holds the documents known from before this send.
    AcousticaTabIdentity(Lengths lengths, std::set<Key> earlier)
        : lengths_(std::move(lengths)), earlier(std::move(earlier)) {}

    const Lengths& lengths() const { return lengths_; }
    const std::map<Key, Claim>& claims() const { return claims_; }
    bool isEarlier(const Key& key) const { return earlier.contains(key); }

    std::set<Key> tabKeys() const {
        std::set<Key> keys;
        for (const auto& [key, claim] : claims_)
            if (claim.tab)
                keys.insert(key);
        return keys;
    }

    /// The first answer other than `unknown` stands until playback says otherwise.
    Resolution resolve(const Key& key, const AcousticaSighting& sighting) {
        std::optional<Claim> claim = lookUp(claims_, key);
        if (!claim)
            claim = isEarlier(key) ? Claim{} : claimByView(key, sighting);
        if (!claim)
            return {Resolution::Kind::unknown};
        claims_[key] = *claim;
        return claim->tab ? Resolution{Resolution::Kind::tab, *claim->tab} : Resolution{Resolution::Kind::outside};
    }

    /// The same document is now seen under a new key.
    void alias(const Key& key, const Key& other) {
        if (const auto claim = lookUp(claims_, other))
            claims_.try_emplace(key, *claim);
    }

    /// Playing the document read that tab's file, or one outside the send. Tells whether that is news.
    bool played(const Key& key, std::optional<std::int64_t> tab) {
        const Claim claim{tab, tab.has_value()};
        if (lookUp(claims_, key) == claim)
            return false;
        if (tab)
            std::erase_if(claims_, [&](const auto& other) { return other.second.tab == tab; });
        claims_[key] = claim;
        return true;
    }

private:
    std::optional<Claim> claimByView(const Key& key, const AcousticaSighting& sighting) const {
        if (!sighting.viewFrom || !sighting.viewTo)
            return std::nullopt;
        const double tolerance = sighting.step + 0.0005;
        const double viewTo = *sighting.viewTo;
        std::vector<std::int64_t> shownWhole;
        std::vector<std::int64_t> longEnough;
        for (const auto& [tab, length] : lengths_) {
            if (std::abs(*sighting.viewFrom) <= tolerance && std::abs(length - viewTo) <= tolerance)
                shownWhole.push_back(tab);
            if (length + tolerance >= std::max(viewTo, sighting.cursor.value_or(viewTo)))
                longEnough.push_back(tab);
        }

        if (!shownWhole.empty()) {
            const auto* free = firstWhere(shownWhole, [&](std::int64_t tab) { return !taken(tab, key); });
            return free ? Claim{*free, shownWhole.size() == 1} : Claim{};
        }
        if (longEnough.empty())
            return Claim{};
        if (longEnough.size() == 1 && !taken(longEnough.front(), key))
            return Claim{longEnough.front()};
        return std::nullopt;
    }

    bool taken(std::int64_t tab, const Key& except) const {
        return std::ranges::any_of(claims_,
                                   [&](const auto& other) { return other.first != except && other.second.tab == tab; });
    }

    Lengths lengths_;
    std::set<Key> earlier;
    std::map<Key, Claim> claims_;
};

} // namespace qm
