#pragma once

#include "QMCore/editors/SpectraLayersNote.h"
#include "QMHost/Clock.h"
#include "QMHost/FileSystem.h"
#include "QMHost/Places.h"
#include "QMHost/Scheduler.h"
#include "QMHost/Workspace.h"
#include "QMPlatform/model/SendWatcher.h"

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

namespace qm {

/// Polls the system's temporary folder for both ways in which Pro Tools transfers audio to SpectraLayers: a file per
/// tab, and version 12's one file.
class SpectraLayersTrailWatcher final : public SendWatcher {
public:
    static constexpr std::string_view folder = "/private/tmp";

    struct Services {
        host::Scheduler& scheduler;
        const host::Clock& clock;
        const host::FileSystem& files;
        const host::Workspace& workspace;
        const host::Places& places;
    };

    explicit SpectraLayersTrailWatcher(Services services);

    EditorKind editor() const override { return EditorKind::spectraLayers; }
    void start(EventHandler onEvent) override;
    void stop() override;
    void expectTabs(std::optional<ExpectedTabs> tabs) override;

    /// Called on the main queue, ahead of the same scan's events. Set it before start().
    std::function<void(const SpectraLayersNote&)> onNote;

private:
    class Loop;

    std::shared_ptr<Loop> loop;
};

} // namespace qm
