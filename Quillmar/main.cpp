// The one place that picks the host's implementations.

#include "QMHost/PropertyList.h"
#include "QMHost/linux/DesktopServices.h"
#include "QMHost/linux/ExchangePaths.h"
#include "QMHost/linux/InotifyFolderWatcher.h"
#include "QMHost/linux/LinuxMidiDrivers.h"
#include "QMHost/linux/MemorySetup.h"
#include "QMHost/linux/ProcSystemInfo.h"
#include "QMHost/linux/SingleInstance.h"
#include "QMHost/linux/ThreadSetup.h"
#include "QMHost/linux/TimerSlackActivities.h"
#include "QMHost/linux/XdgLoginItem.h"
#include "QMHost/linux/XdgOpener.h"
#include "QMHost/linux/peers/PeerServer.h"
#include "QMHost/linux/peers/WidgetElements.h"
#include "QMHost/portable/PlistDefaults.h"
#include "QMHost/portable/PosixFileSystem.h"
#include "QMHost/portable/PosixProcessLauncher.h"
#include "QMHost/portable/PosixTcpConnector.h"
#include "QMHost/portable/QtHttpClient.h"
#include "QMHost/portable/QtScheduler.h"
#include "QMHost/portable/RtMidiSystem.h"
#include "QMHost/portable/SignalWatch.h"
#include "QMHost/portable/SystemClock.h"
#include "QMHost/portable/ZipArchiver.h"
#include "QMHost/portable/media/FFmpegMovieProbe.h"
#include "QMHost/portable/media/FFmpegPlayer.h"
#include "QMHost/portable/media/FFmpegTranscoder.h"
#include "QMHost/portable/updates/FeedUpdater.h"
#include "Quillmar/engine/SystemPeerFactory.h"
#include "Quillmar/shell/AppDelegate.h"
#include "Quillmar/shell/Look.h"
#include "Quillmar/shell/UpdateAlerts.h"

#include <QApplication>

#include <fmt/core.h>

#include <csignal>
#include <cstdlib>

namespace qm {
namespace {

constexpr const char* applicationName = "Quillmar";
// Stands in when the bundle states no identifier. The result names the preferences file, the
// desktop session and the announced peer alike, so changing it makes such a build start with other
// preferences.
constexpr const char* standardBundleID = "com.oakhurstlabs.Quillmar";

/// For what the application can't start without.
template <class T>
T required(Result<T> result) {
    // A success is moved out of the result, so a T that can't be copied, such as a unique_ptr,
    // works too. A failure ends the process on the spot with the error's description on stderr, so
    // callers need no error path and may use the value at once.
    if (result)
        return std::move(*result);
    fmt::print(stderr, "Quillmar can't start: {}\n", result.error().description);
    std::_Exit(EXIT_FAILURE);
}

/// The operating system, on Linux with X11.
struct Host {
    // Members are built from here down, and later ones take earlier ones: the files need places,
    // the scheduler needs the clock, and the bundle needs both system and files. Moving a
    // declaration above something it uses would hand it an object that isn't built yet.
    const host::Places places = host::Places::fromEnvironment();
    host::SystemClock clock;
    host::PosixFileSystem files{places.freeBytes};
    host::ProcSystemInfo system;
    host::InotifyFolderWatcher folderWatcher;
    host::PosixProcessLauncher launcher;
    host::PosixTcpConnector network;
    host::QtHttpClient http;
    host::ZipArchiver archiver;
    host::QtScheduler scheduler{clock, host::setUpThread};

    /// The executable lies in Contents/MacOS.
    const host::Bundle bundle = host::Bundle::at(system.ownExecutable().parent().parent().parent(), files);
    const std::string bundleID = bundle.identifier().value_or(standardBundleID);
    host::PlistDefaults defaults{host::PropertyList::preferencesFile(places.home, bundleID), files, folderWatcher,
                                 scheduler};

    // A session that can't be opened ends the process here, inside Host's construction, before a
    // signal handler or an instance claim exists.
    const std::unique_ptr<host::DesktopServices> session = required(host::DesktopServices::open(
        {places, clock, files, scheduler.main()},
        {.bundleID = bundleID, .name = applicationName, .bundlePath = bundle.path, .launchDate = clock.now()}));
    host::XdgOpener opener{launcher};
    host::XdgLoginItem loginItem{bundle, files};
    host::WidgetElements elements;
    std::unique_ptr<host::PeerServer> announcement;

    host::RtMidiSystem midi{scheduler, host::watchLinuxMidiDrivers};
    host::TimerSlackActivities activities;
    host::FFmpegMovieProbe probe;
    host::FFmpegTranscoder transcoder;
    host::FFmpegPlayer player{scheduler, clock};

    UpdateAlerts updateAlerts{bundle};
    std::unique_ptr<host::FeedUpdater> updater;
    // Empty until run() claims it, and emptied again in leave() before a relaunch.
    std::optional<host::SingleInstance> instance;

    Host() {
        // Captures this, so a Host has to stay where it was built. The session is already open
        // here, since members are built before the constructor's body runs.
        opener.showAccessibilityPane = [this] { session->trust.request(); };
    }

    EngineHost services() {
        return {.scheduler = scheduler,
                .clock = clock,
                .files = files,
                .defaults = defaults,
                .workspace = session->workspace,
                .desktop = session->desktop,
                .input = session->input,
                .accessibility = session->accessibility,
                .system = system,
                .opener = opener,
                .launcher = launcher,
                .probe = probe,
                .transcoder = transcoder,
                .midi = midi,
                .activities = activities,
                .places = places,
                .bundle = bundle};
    }

    WindowServices windows() { return {scheduler.main(), clock, session->desktop, session->input, session->floating}; }

    /// Becomes a running application whose controls can be read, like any other.
    void announce() {
        // Called after the instance is claimed, so a process that finds another one running leaves
        // without announcing itself.
        announcement = required(host::PeerServer::announce({bundleID, applicationName, bundle.path}, elements, places));
    }

    /// There is none unless the bundle names a feed.
    void makeUpdater(std::function<void()> quit) {
        // Otherwise the updater stays null, which leave() tests for and which the delegate
        // receives as a null pointer.
        if (bundle.info.contains(host::FeedUpdater::feedKeyName))
            updater = std::make_unique<host::FeedUpdater>(
                host::FeedUpdater::Services{scheduler, clock, defaults, http, updateAlerts, std::move(quit)},
                host::UpdateInstaller{files, archiver, host::exchangePaths, bundle});
    }

    /// A worker may hang on a dead drive, so none is joined and nothing that one uses is freed.
    [[noreturn]] void leave() {
        // The order matters: preferences are written first, then a waiting update gets its turn,
        // and the relaunch comes last, so that the new process starts after the install step.
        defaults.synchronize();
        if (updater)
            updater->installAtQuit();
        if (updater && updater->wantsRelaunch()) {
            // Or the new process would take this one for the running application, and leave.
            instance.reset();
            launcher.launch({bundle.executable()}, {});
        }
        // Runs no destructors and no exit handlers, so whatever must survive the process has to be
        // done above this line.
        std::_Exit(EXIT_SUCCESS);
    }
};

void run() {
    // Declared before the delegate, so it is destroyed after it if run() returns.
    Host host;
    std::optional<AppDelegate> delegate;
    // Neither handler runs before the event loop does.
    const Subscription quitting = required(host::watchSignals({SIGTERM, SIGINT, SIGHUP}, [&] { delegate->quit(); }));
    // Two outcomes are told apart here. An error ends the process inside required(), while a
    // success without an instance means that the claim wasn't granted, and this process leaves
    // quietly. At that point there is no updater yet, so leave() just writes the preferences and
    // exits.
    host.instance = required(
        host::SingleInstance::claim(host.bundle.path, host.places, [&] { delegate->applicationShouldHandleReopen(); }));
    if (!host.instance)
        host.leave();
    host.announce();
    host.makeUpdater([&] { delegate->quit(); });

    SystemPeerFactory peers(host.services(), host.folderWatcher, host.network);
    // Comes after makeUpdater(), because the updater is passed as a plain pointer, taken now. The
    // handlers above dereference the delegate, so it has to be filled in before the event loop
    // starts.
    delegate.emplace(AppDelegate::Dependencies{.services = host.services(),
                                               .windows = host.windows(),
                                               .peers = peers,
                                               .player = host.player,
                                               .hotKeys = host.session->hotKeys,
                                               .loginItem = host.loginItem,
                                               .archiver = host.archiver,
                                               .http = host.http,
                                               .updater = host.updater.get(),
                                               .libraries = host::Libraries::inUse(),
                                               .terminate = [&] { host.leave(); }});
    // Posted, not called, so that launching is finished from the main queue, with the event loop
    // running.
    host.scheduler.main().post([&] { delegate->applicationDidFinishLaunching(); });
    // The loop ends only when the desktop session does.
    QApplication::exec();
    // Reached just when exec() returns by itself, because leave() ends the process without coming
    // back here.
    delegate->quit();
}

} // namespace
} // namespace qm

int main(int, char** argv) {
    qm::host::setUpMemory();
    // A closed connection and a file that may not grow are errors like any other.
    std::signal(SIGPIPE, SIG_IGN);
    // The default action for either signal would kill the process. Ignored, they let the write
    // fail with EPIPE or EFBIG, which the caller sees as an ordinary error.
    std::signal(SIGXFSZ, SIG_IGN);
    // Other applications' windows are found through X11, so ours must be there too.
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication::setApplicationName(qm::applicationName);
    // There is no command line, not even Qt's.
    int argumentCount = 1;
    const QApplication application(argumentCount, argv);
    // Otherwise closing the last window would end exec(). Quitting goes through the delegate
    // instead.
    QApplication::setQuitOnLastWindowClosed(false);
    // Needs the QApplication to exist, and comes before run() makes the first window.
    qm::Look::install();
    qm::run();
}
