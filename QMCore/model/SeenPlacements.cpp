/*
 * Keeps a capped record of where movies started, keyed by session and anonymised movie path, and
 * carries it to and from user defaults as JSON under one key. note() asks last() whether the same
 * placement is already known, and its result tells the caller whether save() is due, since
 * changing the record stores nothing by itself. entryKey() ties the methods together: they find
 * each other's entries only because they build names the same way.
 */
#include "QMCore/model/SeenPlacements.h"

#include "QMCore/session/VideoTrackPlacement.h"
#include "QMCore/support/Collections.h"
#include "QMCore/support/Json.h"

#include <cmath>

namespace qm {
namespace {

/// An unchanged placement is written again only after this many seconds.
constexpr double repeatQuiet = 600;

/// One bad entry empties the whole record.
SeenPlacements::Entries decodeEntries(const Json& all) {
    SeenPlacements::Entries entries;
    for (const auto& [name, member] : all.members()) {
        JsonFields fields(member);
        const auto seen = fields.finish(SeenPlacements::Seen{.seconds = fields.required<double>("seconds"),
                                                             .size = fields.required<std::int64_t>("size"),
                                                             .modified = fields.required<double>("modified"),
                                                             .at = Date::fromSince2001(fields.required<double>("at"))});
        if (!seen)
            return {};
        entries.insert_or_assign(name, *seen);
    }
    return entries;
}

} // namespace

SeenPlacements SeenPlacements::load(const UserDefaults& defaults, std::string user) {
    SeenPlacements placements(std::move(user));
    if (const auto json = Json::parse(defaults.data(key).value_or("")))
        placements.all_ = decodeEntries((*json)["all"]);
    return placements;
}

void SeenPlacements::save(UserDefaults& defaults) const {
    Json::Object entries;
    for (const auto& [name, seen] : all_) {
        // JSON has no form for such a number, and what was stored before is worth more than a damaged record.
        if (!std::isfinite(seen.seconds) || !std::isfinite(seen.modified))
            return;
        entries.emplace_back(name, Json::object({{"seconds", seen.seconds},
                                                 {"size", seen.size},
                                                 {"modified", seen.modified},
                                                 {"at", seen.at.since2001()}}));
    }
    defaults.set(key, PropertyData{Json().set("all", std::move(entries)).dump()});
}

bool SeenPlacements::note(std::string_view session, std::string_view movie, const Seen& seen) {
    const auto known = last(session, movie, seen.size, seen.modified);
    // A new start, a changed file or enough time passing each lets the entry through. The same
    // start seen 599 seconds later returns false and leaves the old time in place; at 600 seconds
    // it is stored again with the new time.
    if (known && known->seconds == seen.seconds && seen.at - known->at < repeatQuiet)
        return false;
    all_.insert_or_assign(entryKey(session, movie), seen);
    // One call adds at most one entry, so a single erase brings 201 back to the cap of 200. The
    // entry with the earliest time goes, whichever session it belongs to.
    if (all_.size() > cap)
        all_.erase(std::ranges::min_element(all_, {}, [](const auto& entry) { return entry.second.at; }));
    return true;
}

std::optional<SeenPlacements::Seen> SeenPlacements::last(std::string_view session, std::string_view movie,
                                                         std::int64_t size, double modified) const {
    const auto seen = lookUp(all_, entryKey(session, movie));
    // Both must match exactly, so another file saved under the same path doesn't inherit the old
    // start.
    return seen && seen->size == size && seen->modified == modified ? seen : std::nullopt;
}

bool SeenPlacements::keepOnly(std::string_view session, std::string_view movie) {
    // The newline ends the session's name, so that session "A" doesn't also claim the movies of
    // session "AB". Both sides are normalised, because the same name can be spelled with composed
    // or decomposed accents.
    const std::string sessionPrefix = nfc(session) + '\n';
    const std::string kept = nfc(entryKey(session, movie));
    const auto isOtherMovie = [&](const auto& entry) {
        const std::string name = nfc(entry.first);
        return name.starts_with(sessionPrefix) && name != kept;
    };
    return std::erase_if(all_, isOtherMovie) > 0;
}

// keepOnly() relies on the session and a newline coming first, so the two must change together.
std::string SeenPlacements::entryKey(std::string_view session, std::string_view movie) const {
    return std::string(session) + '\n' + VideoTrackPlacement::anonymous(movie, user);
}

} // namespace qm
