/*
 * Follows one Connect folder and reports transfer files as events, combining a folder watch with a
 * timer for what the watch can't show. A scan lists the folder, hands the entries to the tracker,
 * and sets the timer by what the tracker still waits for. The tracker exists only from begin to
 * end, so scans and expected tabs need a started loop. The outer class passes calls on to the
 * loop, which holds the changing state.
 */
#include "QMPlatform/rx/RXConnectWatcher.h"

#include "QMCore/rx/RXEdition.h"
#include "QMCore/support/Collections.h"
#include "QMPlatform/model/TransferFolder.h"
#include "QMPlatform/model/WatchLoop.h"

#include <algorithm>
#include <utility>

namespace qm {

namespace {

/// The folder watch doesn't report writes inside a file, so a folder that holds transfer files is polled.
constexpr double busyDelay = 1;
constexpr double missingDelay = 10;
/// A custom folder may lie on a volume that reports no changes at all.
constexpr double customDelay = 2;

bool isReady(const ConnectFileName& name) {
    return name.kind == ConnectFileName::Kind::ready;
}

} // namespace

class RXConnectWatcher::Loop final : public WatchLoop {
public:
    Loop(Services services, Place place, ConnectFolderTracker::Timing timing)
        : WatchLoop(services.scheduler, "Quillmar.connect-watcher"), services(services), place(std::move(place)),
          timing(timing) {}

    std::function<void(bool)> onRefused;

private:
    void begin() override {
        // Here and in each scan, watching comes before listing, so that no file can arrive unnoticed between the two.
        openFolderSource();
        // The first listing goes into the tracker's constructor, not through update, so this step
        // itself yields no events. A restart gets a new tracker.
        tracker.emplace(listing(), timing);
        if (place.custom)
            schedule(customDelay);
        else if (!source)
            schedule(missingDelay);
    }

    std::vector<ConnectEvent> look() override {
        if (!source)
            openFolderSource();
        const double now = services.clock.uptime();
        // The tracker gets a function for reading audio rather than the audio itself, so files are
        // opened only when it asks.
        auto events = tracker->update(listing(), now, std::bind_front(&Loop::audio, this));
        scheduleNextScan(now);
        return events;
    }

    void expect(std::optional<ExpectedTabs> tabs) override { tracker->expectedTabs = tabs; }

    void end() override {
        source.cancel();
        tracker.reset();
    }

    void openFolderSource() {
        source = watch(services.folderWatcher, place.folder, [this](host::FolderChange change) {
            // A watch on a removed folder is of no more use. Cancelling it lets the scan open a
            // new one if the path exists again.
            if (change == host::FolderChange::gone)
                source.cancel();
            scan();
        });
    }

    void scheduleNextScan(double now) {
        const std::optional<double> delay = nextDelay(now);
        // The timer stays on for a custom folder. A delay of 10 is cut to 2, while 0.5 stays as it
        // is.
        if (place.custom)
            schedule(std::min(delay.value_or(customDelay), customDelay));
        else if (delay)
            schedule(*delay);
        else
            cancelTimer();
    }

    /// Absent when only a change in the folder can bring anything new.
    std::optional<double> nextDelay(double now) const {
        // The wakeup is a point in uptime, so now is taken off: 100.5 at 100 gives 0.5. One
        // already past gives the shortest delay instead of a negative one.
        if (const auto wakeup = tracker->nextWakeup())
            return std::max(*wakeup - now, shortestDelay);
        if (!source)
            return missingDelay;
        return tracker->trackedCount() > 0 ? std::optional(busyDelay) : std::nullopt;
    }

    std::vector<ConnectEntry> listing() {
        const auto isTransfer = [](const std::string& name) { return ConnectFileName::parse(name).has_value(); };
        TransferFolder::Listing found = TransferFolder::list(services.files, place.folder, isTransfer);
        // Tells only of a change. The flag starts as false, so a folder that is readable from the
        // start causes no call.
        if (std::exchange(refused, found.refused) != found.refused)
            tell(onRefused, refused);
        for (ConnectEntry& entry : found.entries)
            if (const auto name = ConnectFileName::parse(entry.name); name && isReady(*name))
                entry.rf64 = isRF64(place.folder / entry.name);
        return std::move(found.entries);
    }

    std::optional<bool> isRF64(const Path& file) const {
        const auto head = TransferFolder::head(services.files, file);
        // An unreadable head gives no answer rather than false, so it isn't mistaken for a file of
        // another format.
        return head ? std::optional(*head == "RF64") : std::nullopt;
    }

    std::optional<TabAudio> audio(const ConnectFileName& name, const std::string& fileName) const {
        using enum TransferFolder::LeadingSilence;
        return TransferFolder::audio(services.files, place.folder / fileName, name.tab, isReady(name) ? measure : skip);
    }

    Services services;
    Place place;
    ConnectFolderTracker::Timing timing;
    Subscription source;
    std::optional<ConnectFolderTracker> tracker;
    bool refused = false;
};

RXConnectWatcher::RXConnectWatcher(Services services, Place place, ConnectFolderTracker::Timing timing)
    : place(std::move(place)), loop(std::make_shared<Loop>(services, this->place, timing)) {}

void RXConnectWatcher::start(EventHandler onEvent) {
    // Posted ahead of start so that the handler is in place before the first listing. It is a
    // copy: a handler set later has no effect until the next start.
    loop->post([loop = loop.get(), handler = onRefused] { loop->onRefused = handler; });
    loop->start(std::move(onEvent));
}

void RXConnectWatcher::stop() {
    loop->stop();
}

void RXConnectWatcher::expectTabs(std::optional<ExpectedTabs> tabs) {
    loop->expectTabs(tabs);
}

std::optional<std::int64_t> RXConnectWatcher::version() const {
    return place.version ? place.version : RXEdition::versionOfSessionDataFolder(place.folder.parent().name());
}

std::shared_ptr<SendWatcher> saw(const std::vector<std::shared_ptr<SendWatcher>>& watchers, EditorKind editor,
                                 std::optional<std::int64_t> rxVersion) {
    const auto* found = firstWhere(watchers, [&](const std::shared_ptr<SendWatcher>& watcher) {
        if (editor != EditorKind::rx || !rxVersion)
            return watcher->editor() == editor;
        const auto* rx = dynamic_cast<const RXConnectWatcher*>(watcher.get());
        // A watcher whose version is unknown doesn't match, since rxVersion holds a number here.
        return rx != nullptr && rx->version() == rxVersion;
    });
    return found ? *found : nullptr;
}

} // namespace qm
