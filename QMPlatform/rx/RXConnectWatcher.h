#pragma once

#include "QMCore/rx/ConnectFolderTracker.h"
#include "QMHost/Clock.h"
#include "QMHost/FileSystem.h"
#include "QMHost/FolderWatcher.h"
#include "QMHost/Scheduler.h"
#include "QMPlatform/model/SendWatcher.h"
#include "QMPlatform/rx/RXConnectPlaces.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qm {

/// Watches one RX Connect folder. RXConnectPlaces finds the folders, and RXConnectFacts describes them.
class RXConnectWatcher final : public SendWatcher {
public:
    using Place = RXConnectPlace;

    struct Services {
        host::Scheduler& scheduler;
        const host::Clock& clock;
        const host::FileSystem& files;
        host::FolderWatcher& folderWatcher;
    };

    RXConnectWatcher(Services services, Place place, ConnectFolderTracker::Timing timing = {});

    EditorKind editor() const override { return EditorKind::rx; }
    void start(EventHandler onEvent) override;
    void stop() override;
    void expectTabs(std::optional<ExpectedTabs> tabs) override;

    /// The place's RX version, else the one in the name of the folder above.
    std::optional<std::int64_t> version() const;
    const std::string& folderPath() const { return place.folder.string(); }
    bool custom() const { return place.custom; }

    /// Called on the main queue when the system's privacy protection begins or stops refusing the folder. Set it
    /// before start().
    std::function<void(bool refused)> onRefused;

private:
    class Loop;

    Place place;
    std::shared_ptr<Loop> loop;
};

/// The first watcher of that editor; with an RX version, the first RX watcher of that version. Null when none is.
std::shared_ptr<SendWatcher> saw(const std::vector<std::shared_ptr<SendWatcher>>& watchers, EditorKind editor,
                                 std::optional<std::int64_t> rxVersion);

} // namespace qm
