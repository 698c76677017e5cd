#pragma once

#include <string>
#include <string_view>

namespace qm::host {

struct UpdateItem {
    /// For people.
    std::string displayVersion;
    /// The build, by which releases are compared.
    std::string version;
    /// What is new, in plain text.
    std::string notes = {};

    bool operator==(const UpdateItem&) const = default;
};

/// A downloaded update is installed when the application quits.
enum class UpdateStage { notDownloaded, downloaded };

enum class UpdateAnswer { skip, install, dismiss };

struct UpdateError {
    static constexpr std::string_view ownDomain = "QMUpdater";
    static constexpr int noUpdate = 1001;
    static constexpr int badFeed = 1100;
    static constexpr int badDownload = 1200;
    static constexpr int badSignature = 1300;
    static constexpr int badArchive = 1400;
    static constexpr int cannotInstall = 1500;
    static constexpr int cancelled = 4007;

    int code = 0;
    std::string description;
    std::string domain = std::string(ownDomain);
};

/// What the updater asks and tells the application, on the main queue.
class UpdaterDelegate {
public:
    virtual ~UpdaterDelegate() = default;

    /// Whether the updater opens its own window for an update that the daily check has found.
    virtual bool mayOpenWindowFor(const UpdateItem& item) = 0;
    /// Unless the updater shows it, the update waits for the user's next checkForUpdates().
    virtual void aboutToShow(bool shownByUpdater, const UpdateItem& item, UpdateStage stage) = 0;
    virtual void userLooked() = 0;
    virtual void userChose(UpdateAnswer answer, const UpdateItem& item, UpdateStage stage) = 0;
    /// The updater has nothing more to show for now.
    virtual void sessionEnding() = 0;
    /// The update was downloaded without asking.
    virtual void readyForQuit(const UpdateItem& item) = 0;
    virtual void aborted(const UpdateError& error) = 0;
};

/// Finds, downloads and installs new versions of this application. Main queue only.
class Updater {
public:
    /// Both are remembered from run to run.
    struct Automatic {
        bool checks = true;
        bool downloads = false;
    };

    virtual ~Updater() = default;

    /// The delegate is never called inside this call, and must outlive all further use.
    virtual void start(UpdaterDelegate& delegate, double checkInterval) = 0;

    virtual Automatic automatic() const = 0;
    virtual void setAutomatic(const Automatic& automatic) = 0;

    /// False while a check, a download or one of the updater's windows is under way.
    virtual bool canCheckForUpdates() const = 0;
    /// The check that the user asks for: its outcome is shown in a window, whatever it is.
    virtual void checkForUpdates() = 0;
};

} // namespace qm::host
