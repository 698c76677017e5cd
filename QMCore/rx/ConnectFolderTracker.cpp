/*
 * Turns repeated listings of a transfer folder into events about sends and send-backs. A new or
 * changed file waits in `pending` until its size and date have held still for the settle time;
 * then its audio is read and it is collected as a tab of a send or a send-back. A batch closes
 * when enough tabs are in or when no further tab has come for a while. `seen` holds the date at
 * which each file was dealt with, which keeps it from being reported twice. The caller passes in
 * the clock and can use nextWakeup() to learn when to call update() again.
 */
#include "QMCore/rx/ConnectFolderTracker.h"

#include "QMCore/support/Collections.h"

#include <algorithm>
#include <set>
#include <utility>

namespace qm {

namespace {

using Kind = ConnectFileName::Kind;

/// Lets a wake-up that was scheduled for the very end of the quiet time qualify.
constexpr double quietSlack = 0.001;

template <class Item>
std::vector<Item> takeInTabOrder(std::vector<Item>& collected) {
    // The exchange leaves the member empty for the next batch. The stable sort keeps items with
    // the same tab number in the order they were collected.
    std::vector<Item> items = std::exchange(collected, {});
    std::ranges::stable_sort(items, {}, [](const Item& item) { return item.audio.tab; });
    return items;
}

} // namespace

// Files already there count as dealt with and raise no event. A ready file beside its captured one
// is also noted as loaded, so that its next rewrite can be recognized as audio sent back.
ConnectFolderTracker::ConnectFolderTracker(const std::vector<ConnectEntry>& baseline, Timing timing) : timing(timing) {
    const ByFileName<Listed> byName = transferFiles(baseline);
    for (const auto& [fileName, file] : byName) {
        seen[fileName] = file.entry.modified;
        if (file.name.kind != Kind::ready)
            continue;
        if (const auto captured = lookUp(byName, file.name.counterpart()))
            loaded[fileName] = captured->entry.modified;
    }
}

std::vector<ConnectEvent> ConnectFolderTracker::update(const std::vector<ConnectEntry>& listing, double now,
                                                       const AudioReader& audio) {
    Pass pass{transferFiles(listing), now, audio};
    // Gone files are dropped before the visits, so a clearing is reported ahead of the tabs that
    // follow it in the same listing.
    dropGoneFiles(pass);
    for (const auto& [fileName, file] : pass.byName)
        visit(file, pass);
    // The send closes before the send-back, because finishBack() measures returned tabs against
    // the latest send.
    if (sendDue(now))
        finishSend(pass);
    if (sendBackDue(now))
        finishBack(pass);
    return std::move(pass.events);
}

std::optional<double> ConnectFolderTracker::nextWakeup() const {
    std::optional<double> earliest;
    const auto consider = [&](double time) { earliest = std::min(earliest.value_or(time), time); };
    for (const auto& [fileName, file] : pending)
        consider(file.since + timing.settle);
    // An open send waits for the shorter quiet time only once its tab count allows that; until
    // then the group time applies.
    if (sendSince)
        consider(*sendSince + (quietDue() ? timing.quiet : timing.group));
    if (backSince)
        consider(*backSince + timing.group);
    return earliest;
}

// One file can count more than once: a collected tab is in `seen` as well, and so is a settled
// load copy in `loaded`.
std::int64_t ConnectFolderTracker::trackedCount() const {
    return std::ssize(seen) + std::ssize(pending) + std::ssize(sendItems) + std::ssize(backItems) + std::ssize(loaded);
}

ConnectFolderTracker::ByFileName<ConnectFolderTracker::Listed>
ConnectFolderTracker::transferFiles(const std::vector<ConnectEntry>& listing) {
    ByFileName<Listed> byName;
    for (const ConnectEntry& entry : listing)
        if (auto name = ConnectFileName::parse(entry.name))
            byName.insert_or_assign(entry.name, Listed{std::move(*name), entry});
    return byName;
}

/// A file that settles, changes and settles again is still one tab.
void ConnectFolderTracker::collect(std::vector<Item>& items, Item item) {
    if (Item* earlier = firstWhere(items, [&](const Item& other) { return sameText(other.fileName, item.fileName); }))
        *earlier = std::move(item);
    else
        items.push_back(std::move(item));
}

void ConnectFolderTracker::dropGoneFiles(Pass& pass) {
    const auto isGone = [&](const auto& record) { return !pass.byName.contains(record.first); };
    // Only files that had been dealt with are counted. One that vanishes while still settling is
    // forgotten without an event.
    const auto gone = static_cast<std::int64_t>(std::erase_if(seen, isGone));
    std::erase_if(pending, isGone);
    // This record lasts as long as the captured file, not the ready one. If the ready file is
    // deleted and written anew, it still counts as sent back.
    std::erase_if(loaded, [&](const auto& record) {
        const auto name = ConnectFileName::parse(record.first);
        return !name || !pass.byName.contains(name->counterpart());
    });
    if (gone > 0)
        pass.events.emplace_back(BatchCleared{gone});
}

void ConnectFolderTracker::visit(const Listed& file, Pass& pass) {
    const ConnectEntry& entry = file.entry;
    if (lookUp(seen, entry.name) == entry.modified) {
        // Put back with its old date, it would otherwise be waited for without end.
        pending.erase(entry.name);
        return;
    }
    const auto settling = lookUp(pending, entry.name);
    // A start is announced at first sight, before the file has settled. Any later change of size
    // or date only restarts the settle time.
    if (!settling)
        announce(file, pass);
    if (!settling || settling->size != entry.size || settling->modified != entry.modified)
        startSettling(file, pass.now);
    else if (pass.now - settling->since >= timing.settle)
        takeSettled(file, pass);
}

void ConnectFolderTracker::announce(const Listed& file, Pass& pass) {
    if (file.name.kind == Kind::ready) {
        // While it isn't known whether the file is RF64, nothing is announced yet; takeSettled()
        // makes up for it once the audio has been read.
        if (file.entry.rf64 == false && !isLoadCopy(file, pass.byName))
            announceSendBack(pass);
        return;
    }
    if (started || !sendItems.empty())
        return;
    // A send-back still being collected is closed first, so that its event precedes the new send
    // and its lengths are compared with the send before.
    if (backSince)
        finishBack(pass);
    started = true;
    backStarted = false;
    pass.events.emplace_back(SendStarted{});
}

void ConnectFolderTracker::announceSendBack(Pass& pass) {
    // The flag is set and tested in one step, so announce() and takeSettled() can both call this
    // and only one event results per send-back.
    if (!std::exchange(backStarted, true))
        pass.events.emplace_back(SendBackStarted{});
}

void ConnectFolderTracker::startSettling(const Listed& file, double now) {
    pending.insert_or_assign(file.entry.name, Settling{file.name.kind, file.entry.size, file.entry.modified, now});
}

void ConnectFolderTracker::takeSettled(const Listed& file, Pass& pass) {
    const std::string& fileName = file.entry.name;
    if (isLoadCopy(file, pass.byName)) {
        // The captured file's date is noted, which lets isLoadCopy() tell a later rewrite from
        // this copy. at() finds its entry, since isLoadCopy() is true only when the captured file
        // is listed.
        loaded[fileName] = pass.byName.at(file.name.counterpart()).entry.modified;
        accountFor(file.entry);
        return;
    }
    const auto audio = pass.audio(file.name, fileName);
    // Audio that can't be read yet isn't given up: the file settles again and is tried after
    // another full settle time.
    if (!audio) {
        startSettling(file, pass.now);
        return;
    }
    accountFor(file.entry);
    if (file.name.kind == Kind::captured) {
        collect(sendItems, {*audio, fileName, fileName});
        // Each collected tab restarts the wait, so the group time runs from the last tab, not the
        // first. The send-back below does the same.
        sendSince = pass.now;
    } else {
        announceSendBack(pass);
        collect(backItems, {*audio, fileName, file.name.counterpart()});
        backSince = pass.now;
    }
}

void ConnectFolderTracker::accountFor(const ConnectEntry& entry) {
    pending.erase(entry.name);
    seen[entry.name] = entry.modified;
}

void ConnectFolderTracker::finishSend(Pass& pass) {
    lastSend_ = ConnectSend::of(mapped(takeInTabOrder(sendItems), [](const Item& item) { return item.audio; }));
    sendSince.reset();
    // The expected tab count belongs to one send and must not decide when the next is complete.
    expectedTabs.reset();
    started = false;
    pass.events.emplace_back(*lastSend_);
}

void ConnectFolderTracker::finishBack(Pass& pass) {
    SendBack back;
    for (const Item& item : takeInTabOrder(backItems)) {
        SendBackTab tab{.tab = item.audio.tab, .frames = item.audio.frames};
        // If the captured length can't be found, the tab is still reported, with its verdict left
        // at the default.
        if (const auto captured = capturedFrames(item, pass))
            tab.verdict = LengthVerdict::check(*captured, item.audio.frames, item.audio.leadingSilence);
        back.tabs.push_back(tab);
    }
    backSince.reset();
    backStarted = false;
    pass.events.emplace_back(std::move(back));
}

// The latest send is asked first, which works even after its captured files are gone. Only a tab
// it doesn't hold is measured from the captured file in the current listing.
std::optional<std::int64_t> ConnectFolderTracker::capturedFrames(const Item& returned, const Pass& pass) const {
    const auto isSameTab = [&](const TabAudio& sent) { return sent.tab == returned.audio.tab; };
    if (const TabAudio* sent = lastSend_ ? firstWhere(lastSend_->tabs, isSameTab) : nullptr)
        return sent->frames;
    const auto captured = lookUp(pass.byName, returned.capturedName);
    const auto audio = captured ? pass.audio(captured->name, captured->entry.name) : std::nullopt;
    return audio ? std::optional(audio->frames) : std::nullopt;
}

/// RX writes a ready file as it loads a captured one. Only a later rewrite, with the captured file unchanged, is
/// audio sent back.
bool ConnectFolderTracker::isLoadCopy(const Listed& file, const ByFileName<Listed>& byName) const {
    if (file.name.kind != Kind::ready)
        return false;
    const auto captured = lookUp(byName, file.name.counterpart());
    if (!captured)
        return false;
    // Say the captured file is dated 100. The first ready file finds no record and is a copy, and
    // 100 is noted; a rewrite finds 100 and is audio sent back. If the captured file changes to
    // 200, the next ready file is a copy again. An RF64 file beside its captured one is taken as a
    // copy in any case.
    return file.entry.rf64 == true || lookUp(loaded, file.entry.name) != captured->entry.modified;
}

bool ConnectFolderTracker::isPending(Kind kind) const {
    return std::ranges::any_of(pending, [&](const auto& record) { return record.second.kind == kind; });
}

// A captured file that is still settling could be one more tab, so it holds back both this and
// quietDue(). Without an expected count neither can be true, and only the group time ends the
// send.
bool ConnectFolderTracker::completeNow() const {
    if (capturesPending() || !expectedTabs)
        return false;
    const auto channels = mapped(sendItems, [](const Item& item) { return item.audio.channels; });
    const bool anyWide = std::ranges::any_of(channels, [](std::int64_t count) { return count >= 2; });
    return expectedTabs->completeNow(std::ssize(sendItems), anyWide) || expectedTabs->completeAsMultiInput(channels);
}

bool ConnectFolderTracker::quietDue() const {
    return !capturesPending() && expectedTabs && expectedTabs->completeWhenQuiet(std::ssize(sendItems));
}

bool ConnectFolderTracker::sendDue(double now) const {
    if (!sendSince)
        return false;
    const double waited = now - *sendSince;
    // The last test looks at neither pending files nor the expected count, so a send whose tabs
    // never all arrive still closes.
    return completeNow() || (quietDue() && waited >= timing.quiet - quietSlack) || waited > timing.group;
}

bool ConnectFolderTracker::sendBackDue(double now) const {
    if (!backSince)
        return false;
    // The set counts each tab number once: after a send of 3 tabs, the returned tabs 1, 2 and 2
    // make 2, and the wait goes on. Without an earlier send, only the group time closes the batch.
    std::set<std::int64_t> returned;
    for (const Item& item : backItems)
        returned.insert(item.audio.tab);
    const bool allBack = lastSend_ && returned.size() >= lastSend_->tabs.size();
    return (allBack && !backPending()) || now - *backSince > timing.group;
}

} // namespace qm
