/*
 * Polls Acoustica's temporary folder and the running process's link bytes, and feeds both to a
 * tracker that turns their changes into connect events. The public class is a thin shell: the
 * state lives in the loop, where begin() takes the baseline, look() does one round and schedules
 * the next, and end() drops the tracker. The process found in each round decides how soon the next
 * one comes and when the folder must be looked up again.
 */
#include "QMPlatform/editors/AcousticaTrailWatcher.h"

#include "QMCore/editors/AcousticaTrailTracker.h"
#include "QMCore/support/Collections.h"
#include "QMPlatform/editors/AcousticaProcess.h"
#include "QMPlatform/model/TransferFolder.h"
#include "QMPlatform/model/WatchLoop.h"

#include <utility>

namespace qm {

namespace {

constexpr double busyDelay = 0.25;
constexpr double acousticaRunningDelay = 0.5;
constexpr double acousticaClosedDelay = 2;
/// Its waits are never shorter than a quarter of a second, so its short ones can take a little more slack.
constexpr double acousticaShortLeeway = 0.03;

bool isTransfer(const std::string& name) {
    const AcousticaFile file{name};
    return file.isAudio() || file.isRender();
}

} // namespace

class AcousticaTrailWatcher::Loop final : public WatchLoop {
public:
    explicit Loop(Services services)
        : WatchLoop(services.scheduler, "Quillmar.acoustica-watcher", acousticaShortLeeway), services(services),
          folder(AcousticaProcess::temporaryFolder(services.files, services.places)) {}

    std::function<void(bool, const Path&)> onRefused;

private:
    void begin() override {
        // The process comes first, because linkBytes() answers nothing without one and the
        // baseline would then lack its count.
        pid = runningProcess();
        const std::vector<AcousticaFile> baseline = listing();
        tracker.emplace(baseline, linkBytes());
        schedule(acousticaRunningDelay);
    }

    std::vector<ConnectEvent> look() override {
        // The exchange stores the new process and compares it with the old one, so a launch, a
        // quit and a restart under another number between two polls all lead to a new folder
        // lookup.
        if (const auto process = runningProcess(); std::exchange(pid, process) != process)
            followFolderSetting();
        // In this order, so that a send's message is in hand by the time its files are.
        const std::vector<AcousticaFile> files = listing();
        auto events = tracker->update(files, linkBytes(), services.clock.uptime());
        const double idleDelay = pid ? acousticaRunningDelay : acousticaClosedDelay;
        schedule(tracker->busy() ? busyDelay : idleDelay);
        return events;
    }

    // This and look() use the tracker unchecked, so they may run only between begin() and end().
    void expect(std::optional<ExpectedTabs> tabs) override { tracker->expectedTabs = tabs; }
    void end() override { tracker.reset(); }

    void followFolderSetting() {
        const Path chosen = AcousticaProcess::temporaryFolder(services.files, services.places);
        if (chosen == folder)
            return;
        // Refusals are kept by folder, so the old one's would never be taken back.
        setRefused(false);
        // The folder has to change before listing() runs, which both reads it and reports a
        // refusal under its name.
        folder = chosen;
        tracker.emplace(listing(), std::nullopt);
    }

    std::vector<AcousticaFile> listing() {
        const TransferFolder::Listing found = TransferFolder::list(services.files, folder, isTransfer);
        setRefused(found.refused);
        return mapped(found.entries, [](const ConnectEntry& entry) {
            return AcousticaFile{entry.name, entry.size, entry.modified};
        });
    }

    void setRefused(bool now) {
        // Only a change is told, so a folder that stays refused over many polls is reported once.
        if (std::exchange(refused, now) != now)
            tell(onRefused, refused, folder);
    }

    std::optional<host::ProcessID> runningProcess() const {
        const auto app = AcousticaProcess::running(services.workspace);
        return app ? std::optional(app->pid) : std::nullopt;
    }

    std::optional<std::int64_t> linkBytes() const {
        return pid ? AcousticaProcess::linkBytes(services.system, *pid) : std::nullopt;
    }

    Services services;
    Path folder;
    std::optional<AcousticaTrailTracker> tracker;
    std::optional<host::ProcessID> pid;
    bool refused = false;
};

AcousticaTrailWatcher::AcousticaTrailWatcher(Services services) : loop(std::make_shared<Loop>(services)) {}

void AcousticaTrailWatcher::start(EventHandler onEvent) {
    // The handler is copied here, so one assigned to onRefused later has no effect until the next
    // start().
    loop->post([loop = loop.get(), handler = onRefused] { loop->onRefused = handler; });
    loop->start(std::move(onEvent));
}

void AcousticaTrailWatcher::stop() {
    loop->stop();
}

void AcousticaTrailWatcher::expectTabs(std::optional<ExpectedTabs> tabs) {
    loop->expectTabs(tabs);
}

} // namespace qm
