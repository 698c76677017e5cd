#pragma once

#include "QMCore/model/ConnectEvent.h"
#include "QMCore/model/EditorKind.h"
#include "QMCore/model/ExpectedTabs.h"

#include <functional>
#include <optional>

namespace qm {

/// Watches one editor's transfer place on a serial queue of its own. Called on the main queue.
class SendWatcher {
public:
    using EventHandler = std::function<void(const ConnectEvent&)>;

    virtual ~SendWatcher() = default;

    virtual EditorKind editor() const = 0;
    /// The handler is called on the main queue with every event, in order.
    virtual void start(EventHandler onEvent) = 0;
    /// Returns at once, and no new scan starts after that.
    virtual void stop() = 0;
    /// How many tabs the send in progress should bring; absent when that isn't known.
    virtual void expectTabs(std::optional<ExpectedTabs> tabs) = 0;
};

} // namespace qm
