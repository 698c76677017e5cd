/*
 * Compares each folder listing with the entries already known, waits until a changed file has held
 * still, reads its audio, and gathers such tabs into one group that is reported as a send or a
 * send-back. A file waits in `pending`, then moves to `seen` and `items`. When a send is reported,
 * its lengths and sizes go into `open`, by which a later change is recognized as its return. Time
 * passes only through the `now` given to `update`, so it has to be called again at `nextWakeup`
 * even if the folder stays as it is.
 */
#include "QMCore/editors/BridgeTrailTracker.h"

#include "QMCore/model/EditorTabName.h"
#include "QMCore/support/Collections.h"

#include <algorithm>
#include <utility>

namespace qm {

BridgeTrailTracker::BridgeTrailTracker(const std::vector<ConnectEntry>& baseline) {
    for (const ConnectEntry& entry : baseline)
        if (EditorTabName::spectraLayers(entry.name))
            seen[entry.name] = entry;
}

std::vector<ConnectEvent> BridgeTrailTracker::update(const std::vector<ConnectEntry>& listing, double now,
                                                     const AudioReader& audio, const PullCheck& pulledByProTools) {
    Events events;
    // A name that leaves the folder is forgotten first, so the same file counts as changed if it
    // comes back later.
    forgetVanished(listing);
    for (const ConnectEntry& entry : listing) {
        const auto tab = EditorTabName::spectraLayers(entry.name);
        if (!tab)
            continue;
        if (lookUp(seen, entry.name) == entry) {
            // Put back as it was, it would otherwise be waited for without end.
            pending.erase(entry.name);
            continue;
        }
        const auto settling = pending.find(entry.name);
        if (settling != pending.end() && settling->second.file == entry) {
            takeSettled(*tab, settling->second, now, audio);
            continue;
        }
        // Only a file's first change is placed in a group. Further writes before it settles
        // restart its wait but don't touch the group.
        if (settling == pending.end())
            placeInGroup(*tab, entry.size, now, events);
        pending[entry.name] = {entry, now};
    }

    // The same clips sent again keep their sizes too: only the log tells that from a send-back.
    if (kind == Kind::sendBack && groupStart && pulledByProTools && pulledByProTools(*groupStart)) {
        // Without `open`, the next report is that of a plain send. Tabs that have already settled
        // stay in `items` and are part of it.
        open.clear();
        kind = Kind::send;
        events.emplace_back(SendStarted{});
    }

    // With nothing pending and no settled tab, as when the changed files vanished or were put
    // back, the group ends here without a report.
    if (!kind || !pending.empty() || (since && !isComplete() && now - *since <= group))
        return events;
    if (since)
        events.push_back(report(listing));
    kind.reset();
    groupStart.reset();
    return events;
}

std::optional<double> BridgeTrailTracker::nextWakeup() const {
    std::optional<double> earliest = since ? std::optional(*since + group) : std::nullopt;
    for (const auto& [name, settling] : pending)
        if (!earliest || settling.since + settle < *earliest)
            earliest = settling.since + settle;
    return earliest;
}

void BridgeTrailTracker::forgetVanished(const std::vector<ConnectEntry>& listing) {
    const auto vanished = [&](const auto& known) {
        return std::ranges::find(listing, known.first, &ConnectEntry::name) == listing.end();
    };
    std::erase_if(pending, vanished);
    std::erase_if(seen, vanished);
}

void BridgeTrailTracker::takeSettled(std::int64_t tab, Settling& settling, double now, const AudioReader& audio) {
    if (now - settling.since < settle)
        return;
    // Copied, because `settling` lies inside `pending` and is gone after the erase below.
    const ConnectEntry file = settling.file;
    const auto facts = audio(tab, file.name);
    if (!facts) {
        // An unreadable file stays pending and is tried again after another full `settle`.
        settling.since = now;
        return;
    }
    pending.erase(file.name);
    seen[file.name] = file;
    // Keeps tab order, and puts a second reading of a tab behind its first.
    items.insert(std::ranges::upper_bound(items, facts->tab, {}, &TabAudio::tab), *facts);
    since = now;
}

/// A file that begins to change may begin a group, or end a send-back by not belonging to it.
void BridgeTrailTracker::placeInGroup(std::int64_t tab, std::int64_t size, double now, Events& events) {
    const auto sent = lookUp(open, tab);
    // If tab 3 was sent with size 4000, a change at size 4000 is a return and one at 5000 is a new
    // send. A tab that has already settled in this group can't return in it again.
    const bool comesBack = sent && sent->size == size && std::ranges::count(items, tab, &TabAudio::tab) == 0;
    if (kind == Kind::send || (kind == Kind::sendBack && comesBack))
        return;
    if (kind == Kind::sendBack) {
        // The tabs returned so far are reported before `open` is cleared, because their verdicts
        // are measured against it.
        if (!items.empty())
            events.emplace_back(returnedTabs());
        open.clear();
        items.clear();
        since.reset();
    }
    kind = comesBack ? Kind::sendBack : Kind::send;
    groupStart = now;
    events.push_back(comesBack ? ConnectEvent(SendBackStarted{}) : SendStarted{});
}

bool BridgeTrailTracker::isComplete() const {
    const bool anyWide = std::ranges::any_of(items, [](const TabAudio& item) { return item.channels > 1; });
    // Only a send can be complete before the `group` wait is over; a send-back sits it out.
    return kind == Kind::send && expectedTabs && expectedTabs->completeNow(std::ssize(items), anyWide);
}

ConnectEvent BridgeTrailTracker::report(const std::vector<ConnectEntry>& listing) {
    ConnectEvent event = kind == Kind::send ? ConnectEvent(ConnectSend{.tabs = items}) : returnedTabs();
    open.clear();
    if (kind == Kind::send) {
        for (const TabAudio& item : items) {
            const ConnectEntry* file = firstWhere(listing, [&](const ConnectEntry& entry) {
                return EditorTabName::spectraLayers(entry.name) == item.tab;
            });
            // Of a tab that is there twice, the later reading stays. After a send-back `open` is
            // left empty, so the next change begins a send.
            open[item.tab] = {item.frames, file ? file->size : 0};
        }
    }
    items.clear();
    since.reset();
    expectedTabs.reset();
    return event;
}

SendBack BridgeTrailTracker::returnedTabs() const {
    return {mapped(items, [this](const TabAudio& item) {
        SendBackTab returned{.tab = item.tab, .frames = item.frames};
        if (const auto sent = lookUp(open, item.tab))
            returned.verdict = LengthVerdict::check(sent->frames, item.frames, item.leadingSilence);
        return returned;
    })};
}

} // namespace qm
