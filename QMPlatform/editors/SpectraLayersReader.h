#pragma once

#include "QMCore/editors/SpectraLayersLog.h"
#include "QMHost/Clock.h"
#include "QMHost/Desktop.h"
#include "QMHost/FileSystem.h"
#include "QMHost/Input.h"
#include "QMHost/Places.h"
#include "QMPlatform/model/AttachedEditorReader.h"

#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace qm {

/// Reads SpectraLayers' playhead, play state, tab and display area for one send, once its log says that the tabs are
/// loaded. The elements are found by hit tests along the status bar.
class SpectraLayersReader final : public AttachedEditorReader {
public:
    struct Services {
        host::AccessibilityService& accessibility;
        const host::Workspace& workspace;
        const host::Desktop& desktop;
        const host::Input& input;
        const host::Clock& clock;
        const host::FileSystem& files;
        const host::Places& places;
    };

    explicit SpectraLayersReader(Services services);

    // Any thread may call these three.
    /// The highest version that runs.
    static std::optional<host::RunningApplication> runningApp(const host::Workspace& workspace);
    static std::optional<std::int64_t> runningVersion(const host::Workspace& workspace);
    /// The ends of the logs that were written in the last two minutes, less the lines that must be yesterday's.
    static std::vector<SpectraLayersLog::Line> recentLogLines(const host::FileSystem& files, const Path& home,
                                                              const host::Clock& clock);

    std::optional<EditorSnapshot> read() override;
    void forget() override;
    void sendStarted(Date at) override;

private:
    static constexpr double never = -std::numeric_limits<double>::infinity();

    /// What one pass along the status bar has cost.
    struct HitTests {
        std::int64_t count = 0;
        std::map<host::AXError, std::int64_t> errors = {};
    };

    bool ready();
    void checkLog(double since, double now);
    bool locate();
    HitTests searchStatusBar(const host::AXElement& application, const Box& window);
    void recognise(const host::AXElement& element);
    std::string notFound(const HitTests& tests) const;
    std::optional<EditorSnapshot> readNow();
    std::string documentName(const host::AXElement& window) const;
    std::optional<Box> displayFrame();

    Services services;
    std::optional<host::AXElement> playhead;
    std::optional<host::AXElement> play;
    double lastLocate = never;

    std::optional<Box> display;
    double lastDisplayLocate = never;
    std::size_t displayTries = 0;

    /// While the tabs load: the time of day from which the log's lines count.
    std::optional<double> waitSince;
    double waitStarted = 0;
    double lastLogCheck = 0;
    double settleUntil = 0;
};

} // namespace qm
