#pragma once

#include "QMCore/support/Lifetime.h"
#include "QMHost/Updater.h"

#include <functional>

namespace qm::host {

/// The updater's windows. The application supplies them, so that they look like all its others. Main queue only.
class UpdateDialogs {
public:
    virtual ~UpdateDialogs() = default;

    /// Each shows for as long as its subscription is kept. `cancel` may drop that.
    virtual Subscription showChecking(std::function<void()> cancel) = 0;
    virtual Subscription showDownloading(const UpdateItem& item, std::function<void()> cancel) = 0;
    virtual void setDownloaded(double fraction) = 0;

    /// These wait for the user, and the main queue runs meanwhile.
    virtual UpdateAnswer offer(const UpdateItem& item, UpdateStage stage) = 0;
    virtual void showUpToDate() = 0;
    virtual void showFailure(const UpdateError& error) = 0;
};

} // namespace qm::host
