#pragma once

#include "QMCore/model/AppSettings.h"
#include "QMPlatform/model/EventLog.h"
#include "Quillmar/engine/EngineHost.h"
#include "Quillmar/engine/notices/EngineStatus.h"

#include <memory>

namespace qm {

/// What every collaborator of the engine works with. The engine owns it, and all of them belong to the main queue.
struct EngineContext : EngineHost {
    EventLog& log;
    /// The same log, for work on other queues.
    std::shared_ptr<EventLog> sharedLog;
    /// Runs every call to Pro Tools and every press of its menu.
    host::SerialQueue& work;
    const AppSettings& settings;
    EngineStatus& status;

    host::TaskQueue& mainQueue() const { return scheduler.main(); }
};

} // namespace qm
