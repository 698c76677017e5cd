#pragma once

#include "QMHost/portable/media/FFmpegPlayer.h"
#include "QMPlatform/follow/FollowPlayerWindow.h"
#include "tests/harness/StagedHost.h"

namespace qm::testing {

/// The real picture window and player, in this process, on a stage's display.
struct StagedPicture : StagedHost {
    WindowServices windowServices{real.scheduler.main(), real.clock, desktop, input, services->floating};
    host::FFmpegPlayer player{real.scheduler, real.clock};
    FollowPlayerWindow picture{windowServices, player};

    /// Between the harness's coordinates and the windows' own.
    template <class Rect>
    auto flip(const Rect& rect) const {
        return flipped(rect, desktop.firstScreenHeight());
    }
};

} // namespace qm::testing
