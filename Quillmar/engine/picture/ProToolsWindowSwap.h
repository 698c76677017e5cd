#pragma once

#include "QMPlatform/video/VideoWindowController.h"
#include "Quillmar/engine/EngineContext.h"

namespace qm {

/// Closes and reopens Pro Tools' video window on the work queue, and knows whether we owe it back.
class ProToolsWindowSwap {
public:
    /// To show the picture behind the editor's modules, or to get the window out of sight.
    enum class Purpose { show, clear };
    using Done = std::function<void(const VideoWindowController::SwapIn&)>;

    ProToolsWindowSwap(const EngineContext& context, const VideoWindowController& video)
        : context(context), video(video) {}

    /// We closed it, and must reopen it.
    bool swapped() const { return swapped_; }
    bool showInFlight() const { return showInFlight_; }
    bool frontSwapInFlight() const { return frontSwapInFlight_; }
    bool isClosing() const { return showInFlight_ || frontSwapInFlight_; }
    bool inFlight() const { return isClosing() || restoresInFlight > 0; }

    void swapIn(Purpose purpose, Done done);
    void swapOutIfNeeded();
    /// Reopens it by a note left from an earlier run or a failed try.
    void restorePendingSwap();
    /// The same, after all that is on the work queue, and waits for it.
    void restoreAtQuit();

private:
    const EngineContext& context;
    const VideoWindowController& video;

    bool swapped_ = false;
    bool showInFlight_ = false;
    bool frontSwapInFlight_ = false;
    int restoresInFlight = 0;
    Lifetime lifetime;
};

} // namespace qm
