/*
 * Builds the engine's parts, wires them together and switches them on and off as a whole. The
 * parts report to each other through sets of callbacks made here, so that a read movie, a finished
 * seek or a refused load reaches the picture, the proxies and the notices. The status holds the
 * shared state (Off, Watching or following, with bypassed and hidden on top), and the switches
 * change it before asking the parts that depend on it to refresh. The rest puts that state into
 * words for the menu and the log.
 */
#include "Quillmar/engine/FollowEngine.h"

#include "QMCore/model/FirstRun.h"
#include "QMCore/support/Collections.h"
#include "QMCore/support/Text.h"
#include "Quillmar/engine/notices/BuildWords.h"

#include <fmt/core.h>

namespace qm {
namespace {

// Both defaults are read while the engine is being built, so a change counts from the next launch.
constexpr std::string_view readerKey = "ProToolsReader";
constexpr std::string_view everyDesktopKey = "PictureOnEveryDesktop";

// The bridge needs both a repo and exactly this value. Anything else, an unset default included,
// gives the native reader.
bool usesBridge(const FollowEngine::Dependencies& dependencies) {
    return dependencies.repo && dependencies.services.defaults.string(readerKey) == "bridge";
}

ProxyServices proxyServices(const EngineHost& services) {
    return {services.scheduler, services.clock,      services.files,       services.launcher,
            services.probe,     services.transcoder, services.places.home, services.bundle.path};
}

std::string_view onOrOff(bool on) {
    return on ? "on" : "off";
}

// The window list measures from the top left and the screens from the bottom left, so the frame is
// converted before its centre is looked up. Without a screen for it, the rates of all screens are
// listed.
std::string refreshLine(const host::Desktop& desktop, const VideoWindowController& video) {
    const auto frame = video.avidVideoFrame();
    if (const auto screen = frame ? desktop.screenAt(video.appKitFrame(*frame).center()) : std::nullopt)
        return fmt::format("Pro Tools' video window on a {} Hz screen", screen->refreshRate);
    const auto rates =
        mapped(desktop.screens(), [](const host::Screen& screen) { return fmt::format("{} Hz", screen.refreshRate); });
    return fmt::format("screens {} (Pro Tools' video window not open)", join(rates, ", "));
}

} // namespace

// Members are built in the order of their declarations, and many take references to earlier ones.
// The callbacks made here capture this and name members that don't exist yet: modes_ gets
// ownPicture(), which uses picture and proxyFlow_, both built later. So no constructor may call
// what it is given here. The launch is logged and the outside events connected in the body, when
// everything exists.
FollowEngine::FollowEngine(const Dependencies& dependencies)
    : log_(std::make_shared<EventLog>(dependencies.services.places.home / EventLog::standardFolder,
                                      EventLog::standardCap, dependencies.services.files, dependencies.services.clock)),
      work(dependencies.services.scheduler.makeSerialQueue("Quillmar.work", host::Priority::userInitiated)),
      settings_(AppSettings::load(dependencies.services.defaults)),
      context{dependencies.services, *log_, log_, *work, settings_, status}, peers(dependencies.peers),
      window_(dependencies.window),
      video({context.accessibility, context.workspace, context.desktop, context.files, context.clock},
            VideoWindowController::defaultNoteURL(context.places.home)),
      proxies_(proxyServices(context), ProxyManager::defaultCacheFolder(context.places.home)),
      readerName(usesBridge(dependencies) ? "Python bridge" : "native"),
      proTools(usesBridge(dependencies) ? peers.makeBridgeReader(*dependencies.repo) : peers.makeNativeReader()),
      session_(context), modes_(context, {mapped, session_, proTools, video}, ownPicture()),
      intake(context, peers, proTools, intakeCalls()), movie(context, session_, proxies_, movieCalls()),
      start(context, session_, movie, mapped), content(context, window_),
      range(context, {mapped, movie, start}, content), picture(context, pictureParts()),
      run(context, {mapped, start, window_, content, picture, modes_}, runCalls()),
      front(context, pictureParts(), picture, [this] { return run.processID(); }),
      notices_(context, dependencies.panels, pictureParts(), picture.place()),
      proxyFlow_(context, proxyParts(), proxyCalls()),
      proxyNotices(context, proxyParts(), proxyFlow_, picture, notices_),
      sessionWatch(context, {proTools, intake, session_, movie, start, range, proxyFlow_, modes_.videoSync}),
      health(context, proxyFlow_.shelf, intake.watchers, run), diagnostics(context, intake, session_) {
    logLaunch();
    connectWindows(dependencies.panels);
    observeWorkspace();
}

// The watchers' callbacks lead back into the engine, so they stop while its members are still
// alive.
FollowEngine::~FollowEngine() {
    intake.watchers.stopWatchers();
}

// Lets the modes work the picture without knowing the presenter, which is built after them.
OwnPicture FollowEngine::ownPicture() {
    return {.setAside = [this] { picture.setAside(); },
            .supplyProxy =
                [this] {
                    proxyFlow_.ensureProxy();
                    proxyFlow_.showPictureIfFollowing();
                },
            .updatePicture = [this] { picture.updatePicture(); },
            .checkWindowsSoon = [this] { picture.checkWindowsSoon(); },
            .holdsProToolsWindow = [this] { return picture.swap.swapped() || picture.swap.inFlight(); }};
}

SendIntake::Calls FollowEngine::intakeCalls() {
    return {.watchers = {.handle = [this](const ConnectEvent& event, EditorKind editor) { handle(event, editor); },
                         .noteSpectraLayers = [this](const SpectraLayersNote& note) { noteSpectraLayers(note); }},
            .noteSessionFile = [this](const auto& answer) { sessionWatch.noteSessionFile(answer); },
            .readDone = [this](const auto& result, EditorKind editor) { readDone(result, editor); }};
}

// A movie that stays the same needs only its proxy made sure of. One that changes is announced to
// the proxies before the change and to the content after it, and its facts follow once they have
// been read.
MovieInUse::Calls FollowEngine::movieCalls() {
    return {.kept = [this] { proxyFlow_.ensureProxy(); },
            .changing = [this] { proxyFlow_.movieChanged(); },
            .changed = [this] { content.movieChanged(movie.movie()); },
            .factsRead = [this] { movieFactsRead(); }};
}

FollowRun::Calls FollowEngine::runCalls() {
    return {.tick = [this] { tick(); },
            .processRead = [this](host::ProcessID pid, bool first) { health.noteProcessRead(pid, first); }};
}

// proxyNotices is built from proxyFlow_, so the flow can't take a reference to it and reports back
// through these calls.
ProxyFlow::Calls FollowEngine::proxyCalls() {
    return {.refreshWaitBanner = [this] { proxyNotices.refreshWaitBanner(); },
            .readyDuringSend = [this] { proxyNotices.readyDuringSend(); }};
}

PicturePresenter::Parts FollowEngine::pictureParts() const {
    return {window_, video, content, modes_};
}

ProxyFlow::Parts FollowEngine::proxyParts() {
    return {proxies_, session_, intake, movie, start, modes_, window_, content, run};
}

void FollowEngine::logLaunch() {
    context.log(fmt::format("LAUNCH · {} · {}", BuildWords::buildLine(context.bundle, context.system.machine()),
                            context.bundle.path.string()));
    if (context.log.lastRunQuit() == false)
        context.log("LAUNCH · the last run ended without QUIT: a crash or a force quit (Send Log takes macOS's crash "
                    "report with it)");
    if (runsFromTheDownload())
        context.log(fmt::format("LAUNCH · run from the download (macOS's own copy of it): updates can't replace it "
                                "there · the menu says: {}",
                                InstallPlace::menuLine));
}

// The window and the panels come from outside the engine, so the callbacks left on them go through
// lifetime, unlike those between the engine's own members.
void FollowEngine::connectWindows(const Notices::Panels& panels) {
    window_.onSeekFinished = lifetime.guard([this](double uptime) { run.seekFinished(uptime); });
    window_.onUserMoved = lifetime.guard([this](const BottomLeftRect& frame) { picture.userMoved(frame); });
    // The flow hears of the failure first, so that the picture and Pro Tools' window are then
    // updated with it in mind.
    window_.onLoadFailed = lifetime.guard([this](const Path& proxy, const std::string& reason) {
        proxyFlow_.pictureNotOpened(proxy, reason);
        picture.updatePicture();
        picture.syncProToolsWindow();
    });
    panels.waitBanner.onClose = lifetime.guard([this] { proxyNotices.closeWait(); });

    window_.setLabelShown(settings_.showLabel);
    window_.setBorder(points(settings_.borderSize));
    window_.setEveryDesktop(context.defaults.flag(everyDesktopKey));
    if (window_.everyDesktop())
        context.log("LAUNCH · the picture shows on every desktop (PictureOnEveryDesktop is set)");
}

// The same event serves two ends: while following, a new front application can affect the picture;
// otherwise it is only noted for the diagnostics.
void FollowEngine::observeWorkspace() {
    observers.push_back(context.workspace.onActivated([this](const host::RunningApplication& application) {
        if (status.isFollowing())
            front.frontChanged(application);
        else
            diagnostics.noteEditorInFront(application);
    }));
    observers.push_back(context.desktop.onDesktopChanged([this] { front.desktopChanged(); }));
    observers.push_back(context.workspace.onTerminated(
        [this](const host::RunningApplication& application) { applicationQuit(application); }));
}

// Asking for the state that already holds does nothing, so watchers and timers aren't started or
// stopped twice.
void FollowEngine::setOn(bool on) {
    if (on && status.isOff())
        switchOn();
    else if (!on && !status.isOff())
        switchOff();
}

// The state becomes Watching before anything is started, so whatever the watchers set off finds
// the engine on. Video Sync is refreshed last, with all of it running.
void FollowEngine::switchOn() {
    health.askForAccessOnce();
    context.log("ON · " + stateLine());
    status.setState(engineState::Watching{});
    intake.watchers.startWatchers();
    health.startHealth();
    proxyFlow_.place.applyProxyPlace();
    sessionWatch.startMovieWatch();
    health.startTrustWatch();
    modes_.videoSync.refreshVideoSync();
}

// Pro Tools' video is stopped and handed back before the follow ends. The watchers stop before the
// pending sends are forgotten, so that no new one comes in behind. The state turns Off near the
// end, and Video Sync is refreshed after that because it has to see the new state.
void FollowEngine::switchOff() {
    sessionWatch.stopMovieWatch();
    health.stopTrustWatch();
    modes_.proToolsVideo.stopProToolsVideo(ProToolsVideo::End::off);
    modes_.proToolsVideo.finishHandBack("Off", true);
    endFollow();
    intake.watchers.stopWatchers();
    if (proxies_.isRunning())
        context.log("PROXY · still being made while Off (" + proxyFlow_.proxyLine() + ") · only Quit stops it");
    intake.forgetPending();
    hideSendNotices("Off");
    intake.closeReader();
    // Bypass doesn't outlast Off: the next switch-on starts without it.
    status.setBypassed(false);
    health.stopHealth();
    status.setState(engineState::Off{});
    modes_.videoSync.refreshVideoSync();
    context.log("OFF");
}

// Shorter than switching off: the status isn't touched, and proxies still being made are
// cancelled, which Off leaves running. Our own window is hidden early, and Pro Tools' window is
// given back at the very end.
void FollowEngine::shutdown() {
    context.log("QUIT");
    modes_.proToolsVideo.stopProToolsVideo(ProToolsVideo::End::quit);
    modes_.proToolsVideo.finishHandBack("quit", true);
    run.stopPolling();
    window_.hide();
    intake.watchers.stopWatchers();
    proxies_.cancel();
    intake.closeReader();
    picture.swap.restoreAtQuit();
}

// Bypass can be set while watching as well as while following, but not while Off. The new state is
// in place before the refreshes, which are the same in both directions.
void FollowEngine::setBypass(bool on) {
    if (status.isOff() || on == status.bypassed())
        return;
    status.setBypassed(on);
    if (on) {
        hideSendNotices("Bypass");
        // Bypass replaces hiding, so the picture isn't still hidden when bypass ends.
        status.setHidden(false);
        context.log("BYPASS on");
        picture.setAside();
    } else {
        context.log("BYPASS off");
        picture.updatePicture();
    }
    modes_.videoSync.refreshVideoSync();
    modes_.proToolsVideo.refreshProToolsVideo();
    picture.checkWindowsSoon();
    status.changed();
}

// Hiding needs a follow that isn't bypassed. It leaves the follow running, so showing the picture
// again needs no new send.
void FollowEngine::setHidden(bool on) {
    if (!status.isFollowing() || status.bypassed() || on == status.hidden())
        return;
    status.setHidden(on);
    context.log(on ? "HIDDEN by you · both video windows · following underneath" : "SHOWN by you");
    picture.hiddenChanged();
    status.changed();
}

void FollowEngine::hideSendNotices(std::string_view reason) {
    notices_.hideLinkNotice(reason);
    notices_.hidePlaceNotice(reason, false);
}

// Runs when the facts of the movie have arrived. The window gets the size before any picture is
// shown, or none when there are no facts, so that the last movie's size doesn't linger. The proxy
// is made sure of before the picture is asked for.
void FollowEngine::movieFactsRead() {
    start.rememberPlacement();
    window_.movieSize = movie.movieInfo() ? movie.movieInfo()->size : std::nullopt;
    context.log(start.factsLine());
    range.checkMovieRange();
    proxyFlow_.shelf.tidyProxies();
    proxyFlow_.ensureProxy();
    proxyFlow_.showPictureIfFollowing();
}

void FollowEngine::noteLogPacked() {
    context.log(fmt::format("LOG · packed to send · {} · {}", status.isOff() ? "Off" : "On", stateLine()));
    diagnostics.logAtPacking();
}

// One prefix at most, and the first that applies wins: a hidden picture with Video Sync driving
// reads "Video hidden · " and not "Driving Video Sync · ". Bypassed while merely watching stands
// alone, as there is no follow to describe. A missing Accessibility permission replaces the live
// state, whatever the prefix.
std::string FollowEngine::statusText() const {
    const auto editor = status.followedEditor();
    const std::string base =
        editor && !health.accessibilityAllowed()
            ? fmt::format("Following {} · can't read it: allow Accessibility below", rawValue(*editor))
            : StatusLine::text(run.liveState());
    if (status.bypassed())
        return status.isWatching() ? "Bypassed" : "Bypassed · " + base;
    if (status.hidden())
        return "Video hidden · " + base;
    if (modes_.videoSync.isDriving())
        return "Driving Video Sync · " + base;
    return modes_.proToolsVideo.isDriving() ? "Pro Tools' video · " + base : base;
}

// Describes the settings and permissions in one line, for the log at switch-on and at packing. The
// tier appears in brackets only when the session's rate is known, and with Pro Tools' video off
// the line says just that, without the tier or the window setting.
std::string FollowEngine::stateLine() const {
    std::string proToolsVideo(onOrOff(settings_.proToolsVideo));
    if (settings_.proToolsVideo) {
        if (const auto rate = session_.ptslRate())
            proToolsVideo += " (" + modes_.proToolsVideo.tierLine(*rate) + ")";
        proToolsVideo += ", its window " + lowercased(title(settings_.ptVideoWindow));
    }
    return join(
        {BuildWords::buildShort(context.bundle, context.system.machine()),
         fmt::format("RX {} · SpectraLayers {} · Acoustica {}", settings_.rxEnabled, settings_.spectraLayersEnabled,
                     settings_.acousticaEnabled),
         fmt::format("RX Composite View {}", rawValue(settings_.compositeView)),
         fmt::format("video {}", rawValue(settings_.placement)), fmt::format("label {}", onOrOff(settings_.showLabel)),
         fmt::format("handles border {}", onOrOff(settings_.handlesBorder)),
         fmt::format("border {}", rawValue(settings_.borderSize)),
         fmt::format("drive Video Sync {}", onOrOff(settings_.driveVideoSync)), "Pro Tools' video " + proToolsVideo,
         refreshLine(context.desktop, video), fmt::format("menu bar cue {}", onOrOff(settings_.menuBarCue)),
         fmt::format("another app in front: {}{}", title(settings_.anotherAppInFront),
                     window_.everyDesktop() ? " · every desktop" : ""),
         health.canRead() ? "Accessibility allowed" : "Accessibility not allowed",
         proTools ? fmt::format("Pro Tools reader ready ({})", readerName) : "Pro Tools reader missing"},
        " · ");
}

// Lists the movie's place first, then the proxy folder, then the send folders. A refused proxy
// folder counts only while proxies are in play, since otherwise nobody is waiting for it.
std::vector<MovieAccess::Place> FollowEngine::refusedPlaces() const {
    std::vector<MovieAccess::Place> places;
    if (const auto refused = proxyFlow_.access.movieRefused())
        places.push_back(*refused);
    if (const auto refused = proxyFlow_.place.proxyFolderRefused(); refused && proxyFlow_.inPlay())
        places.push_back(*refused);
    for (const auto& [folder, refusal] : intake.watchers.sendsRefused())
        places.push_back(refusal.place);
    return places;
}

bool FollowEngine::runsFromTheDownload() const {
    return InstallPlace::runsFromTheDownload(context.bundle.path.string());
}

} // namespace qm
