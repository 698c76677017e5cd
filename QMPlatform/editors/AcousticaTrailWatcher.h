#pragma once

#include "QMHost/Clock.h"
#include "QMHost/FileSystem.h"
#include "QMHost/Places.h"
#include "QMHost/Scheduler.h"
#include "QMHost/SystemInfo.h"
#include "QMHost/Workspace.h"
#include "QMPlatform/model/SendWatcher.h"

#include <functional>
#include <memory>
#include <optional>

namespace qm {

/// Polls Acoustica's temporary folder and its link bytes. The folder is looked up again whenever Acoustica is
/// launched or quits.
class AcousticaTrailWatcher final : public SendWatcher {
public:
    struct Services {
        host::Scheduler& scheduler;
        const host::Clock& clock;
        const host::FileSystem& files;
        const host::Workspace& workspace;
        const host::SystemInfo& system;
        const host::Places& places;
    };

    explicit AcousticaTrailWatcher(Services services);

    EditorKind editor() const override { return EditorKind::acoustica; }
    void start(EventHandler onEvent) override;
    void stop() override;
    void expectTabs(std::optional<ExpectedTabs> tabs) override;

    /// Called on the main queue when the system's privacy protection begins or stops refusing the folder. Set it
    /// before start().
    std::function<void(bool refused, const Path& folder)> onRefused;

private:
    class Loop;

    std::shared_ptr<Loop> loop;
};

} // namespace qm
