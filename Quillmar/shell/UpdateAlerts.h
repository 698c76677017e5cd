#pragma once

#include "QMHost/Bundle.h"
#include "QMHost/UpdateDialogs.h"

#include <string>

namespace qm {

class ProgressBar;

/// The windows of a check that the user has asked for.
class UpdateAlerts final : public host::UpdateDialogs {
public:
    explicit UpdateAlerts(const host::Bundle& running);

    Subscription showChecking(std::function<void()> cancel) override;
    Subscription showDownloading(const host::UpdateItem& item, std::function<void()> cancel) override;
    void setDownloaded(double fraction) override;

    host::UpdateAnswer offer(const host::UpdateItem& item, host::UpdateStage stage) override;
    void showUpToDate() override;
    void showFailure(const host::UpdateError& error) override;

private:
    Subscription showProgress(const std::string& title, std::function<void()> cancel);

    host::UpdateItem running;
    /// Of the progress window, while there is one.
    ProgressBar* bar = nullptr;
};

} // namespace qm
