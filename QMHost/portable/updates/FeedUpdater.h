#pragma once

#include "QMCore/support/UserDefaults.h"
#include "QMHost/Clock.h"
#include "QMHost/HttpClient.h"
#include "QMHost/Scheduler.h"
#include "QMHost/UpdateDialogs.h"
#include "QMHost/Updater.h"
#include "QMHost/portable/updates/UpdateInstaller.h"

namespace qm::host {

/// Updates the bundle from the feed that its Info.plist names. It does one thing at a time: a check, with the download
/// and the windows that follow from it.
class FeedUpdater final : public Updater {
public:
    static constexpr std::string_view feedKeyName = "QMUpdateFeedURL";

    struct Services {
        Scheduler& scheduler;
        const Clock& clock;
        UserDefaults& defaults;
        HttpClient& http;
        UpdateDialogs& dialogs;
        /// Asks the application to quit in its usual way.
        std::function<void()> quit;
    };

    FeedUpdater(Services services, UpdateInstaller installer);

    void start(UpdaterDelegate& delegate, double checkInterval) override;
    Automatic automatic() const override;
    void setAutomatic(const Automatic& automatic) override;
    bool canCheckForUpdates() const override { return !check; }
    void checkForUpdates() override;

    /// The last thing before the process ends: installs the downloaded update, if there is one.
    void installAtQuit();
    /// The user chose to install now, and expects the application back once this process has gone.
    bool wantsRelaunch() const { return wantsRelaunch_; }

private:
    enum class Check { scheduled, byUser };

    struct Found {
        Release release;
        UpdateStage stage = UpdateStage::notDownloaded;
    };

    void schedule();
    void checkIfDue();
    void readFeed();
    void feedRead(const HttpResult& reply);
    void handleFound();
    void offer();
    void download();
    void downloaded(HttpResult reply);
    void prepared(const Result<void, UpdateError>& outcome);
    void quitToInstall();

    std::function<void()> cancelling();
    void abort(const UpdateError& error);
    void finish();

    Services services;
    UpdateInstaller installer;
    /// Whatever touches the prepared update, in order.
    std::shared_ptr<SerialQueue> disk;
    UpdaterDelegate* delegate = nullptr;
    double checkInterval = 0;
    Timer nextCheck;

    /// The one under way.
    std::optional<Check> check;
    /// Being dealt with, or waiting for the user or for the quit.
    std::optional<Found> found;
    /// The request or the unpacking under way. Cancelled, its outcome is never heard of.
    Subscription step;
    Subscription progressWindow;
    bool wantsRelaunch_ = false;
    Lifetime lifetime;
};

} // namespace qm::host
