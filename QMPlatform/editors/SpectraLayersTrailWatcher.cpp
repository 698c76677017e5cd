/*
 * Polls the transfer folder for "Pro Tools Edit" files and for one data file, and gives each kind
 * to its own tracker. While SpectraLayers runs, look() updates both trackers, passes on their
 * notes and events, and sleeps until the earlier of their wakeups or for a fixed delay. The
 * trackers get callbacks with which they measure a file's audio or ask the SpectraLayers log, read
 * through SpectraLayersReader, who moved the data. They exist only between begin() and end().
 */
#include "QMPlatform/editors/SpectraLayersTrailWatcher.h"

#include "QMCore/editors/BridgeTrailTracker.h"
#include "QMCore/editors/SpectraLayers12Tracker.h"
#include "QMCore/support/Collections.h"
#include "QMPlatform/editors/SpectraLayersReader.h"
#include "QMPlatform/model/TransferFolder.h"
#include "QMPlatform/model/WatchLoop.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace qm {

namespace {

constexpr double spectraLayersRunningDelay = 1;
constexpr double spectraLayersClosedDelay = 2;
constexpr double pullCheckInterval = 0.25;
/// How long before a file's change the log's line about it may have been written.
constexpr double pullLead = 0.5;
// Like the lead above, but for the data file: its log lines count from one second before the
// file's modification time.
constexpr double transferLead = 1;

} // namespace

class SpectraLayersTrailWatcher::Loop final : public WatchLoop {
public:
    explicit Loop(Services services)
        : WatchLoop(services.scheduler, "Quillmar.bridge-watcher"), services(services),
          place(services.places.onHost(folder)), dataFile(place / SpectraLayers12Tracker::fileName) {}

    std::function<void(const SpectraLayersNote&)> onNote;

private:
    void begin() override {
        // Both trackers start from what is already there, so later updates have something to be
        // compared with.
        sl12.emplace(dataEntry());
        tracker.emplace(listing());
        schedule(spectraLayersRunningDelay);
    }

    std::vector<ConnectEvent> look() override {
        const bool runs = SpectraLayersReader::runningApp(services.workspace).has_value();
        const double now = services.clock.uptime();
        // While SpectraLayers is closed the trackers stand still, and changes made meanwhile reach
        // them in the first round after it runs again.
        std::vector<ConnectEvent> events = runs ? updateTrackers(now) : std::vector<ConnectEvent>{};
        // A tracker's wakeup replaces the usual delay altogether, also when it is further away.
        schedule(delayToWakeup(now).value_or(runs ? spectraLayersRunningDelay : spectraLayersClosedDelay));
        return events;
    }

    void expect(std::optional<ExpectedTabs> tabs) override { tracker->expectedTabs = tabs; }

    void end() override {
        tracker.reset();
        sl12.reset();
    }

    std::vector<ConnectEvent> updateTrackers(double now) {
        // The callbacks refer to this call's local time, so update() has to use them before it
        // returns and must not keep them.
        std::vector<ConnectEvent> events = tracker->update(
            listing(), now, [this](std::int64_t tab, const std::string& name) { return audio(place / name, tab); },
            [&](double since) { return pulledByProTools(since, now); });
        SpectraLayers12Tracker::Outcome outcome =
            sl12->update(dataEntry(), now, std::bind_front(&Loop::transfers, this),
                         [this] { return audio(dataFile, SpectraLayers12Tracker::tab); });
        for (const SpectraLayersNote& note : outcome.notes)
            tell(onNote, note);
        append(events, std::move(outcome.events));
        return events;
    }

    std::optional<double> delayToWakeup(double now) const {
        std::optional<double> delay;
        // At 100, wakeups at 100.4 and 103 give a delay of 0.4 s, unless shortestDelay is longer.
        // One that is already past gives shortestDelay and not a negative wait.
        for (const std::optional<double> wakeup : {tracker->nextWakeup(), sl12->nextWakeup()})
            if (wakeup && (!delay || *wakeup - now < *delay))
                delay = std::max(*wakeup - now, shortestDelay);
        return delay;
    }

    std::vector<ConnectEntry> listing() const {
        const auto isTransfer = [](const std::string& name) { return name.starts_with("Pro Tools Edit"); };
        return TransferFolder::list(services.files, place, isTransfer).entries;
    }

    std::optional<ConnectEntry> dataEntry() const { return TransferFolder::entry(services.files, dataFile); }

    std::optional<TabAudio> audio(const Path& file, std::int64_t tab) const {
        auto facts = TransferFolder::audio(services.files, file, tab, TransferFolder::LeadingSilence::measure);
        if (facts)
            facts->stamp.reset();
        return facts;
    }

    bool pulledByProTools(double since, double now) {
        // False can also mean that the log was looked at less than a quarter of a second ago, so
        // it isn't proof that nothing was pulled.
        if (now - lastPullCheck < pullCheckInterval)
            return false;
        lastPullCheck = now;
        // The uptime is turned into a time of day by its distance from now. With now at 500, since
        // at 497 and the clock at 12:00:00, that is 11:59:57 or 43197, and lines from 43196.5 on
        // count.
        const double from = timeOfDay(services.clock.now() + (since - now)) - pullLead;
        return SpectraLayersLog::pulledByProTools(logLines(), from);
    }

    SpectraLayersLog::Transfers transfers(double modified) const {
        return SpectraLayersLog::dataTransfers(logLines(), timeOfDay(Date{modified}) - transferLead);
    }

    std::vector<SpectraLayersLog::Line> logLines() const {
        // The logs are read from disk again at each call, which is why pulledByProTools() limits
        // how often it asks.
        return SpectraLayersReader::recentLogLines(services.files, services.places.home, services.clock);
    }

    double timeOfDay(Date date) const { return services.clock.local(date).secondsOfDay(); }

    Services services;
    // Must stay declared before dataFile, which is built from it, because members are initialised
    // in the order of their declaration.
    Path place;
    Path dataFile;
    std::optional<BridgeTrailTracker> tracker;
    std::optional<SpectraLayers12Tracker> sl12;
    // Minus infinity makes the first check due whatever the uptime is.
    double lastPullCheck = -std::numeric_limits<double>::infinity();
};

SpectraLayersTrailWatcher::SpectraLayersTrailWatcher(Services services) : loop(std::make_shared<Loop>(services)) {}

void SpectraLayersTrailWatcher::start(EventHandler onEvent) {
    // Takes a copy of onNote, so a handler set after this call isn't used until the next start().
    loop->post([loop = loop.get(), handler = onNote] { loop->onNote = handler; });
    loop->start(std::move(onEvent));
}

void SpectraLayersTrailWatcher::stop() {
    loop->stop();
}

void SpectraLayersTrailWatcher::expectTabs(std::optional<ExpectedTabs> tabs) {
    loop->expectTabs(tabs);
}

} // namespace qm
