#pragma once

#include "Quillmar/engine/PeerFactory.h"
#include "Quillmar/engine/follow/FollowRun.h"
#include "Quillmar/engine/modes/PictureModes.h"
#include "Quillmar/engine/movie/MovieRangeCheck.h"
#include "Quillmar/engine/notices/EditorDiagnostics.h"
#include "Quillmar/engine/notices/HealthAndTrust.h"
#include "Quillmar/engine/notices/Notices.h"
#include "Quillmar/engine/picture/FrontAppFollower.h"
#include "Quillmar/engine/proxies/ProxyFlow.h"
#include "Quillmar/engine/proxies/ProxyNotices.h"
#include "Quillmar/engine/sends/SendIntake.h"
#include "Quillmar/engine/session/SessionWatch.h"

namespace qm {

/// Takes a send from the editor's first transfer file to the right frame on the screen, and back out again. It keeps
/// the sequences that cross concerns; the state lives in its collaborators. Main queue only.
class FollowEngine {
public:
    /// All of it must outlive the engine.
    struct Dependencies {
        EngineHost services;
        PeerFactory& peers;
        PictureWindow& window;
        Notices::Panels panels;
        /// A development checkout.
        std::optional<Path> repo = std::nullopt;
    };

    /// Opens the log, loads the settings and writes the launch lines. The engine starts Off.
    explicit FollowEngine(const Dependencies& dependencies);
    FollowEngine(const FollowEngine&) = delete;
    FollowEngine& operator=(const FollowEngine&) = delete;
    ~FollowEngine();

    /// Called whenever what the menu, the icon or Settings shows may have changed.
    void setOnChange(std::function<void()> onChange) { status.onChange = std::move(onChange); }
    /// Gives the status item's frame, so that notices can go under it.
    void setMenuBarIcon(std::function<std::optional<BottomLeftRect>()> icon) { notices_.menuBarIcon = std::move(icon); }

    void setOn(bool on);
    /// At quit. Waits until Pro Tools has its picture and its video window back.
    void shutdown();
    void setBypass(bool on);
    void setHidden(bool on);
    /// "Clear This Send's Picture".
    void clearSend();
    /// The one way to change the settings: edits, normalises, saves and applies them.
    void update(const std::function<void(AppSettings&)>& edit);

    /// A linked movie, by its POSIX path; `from` is "the menu" or "Settings".
    void chooseMovie(const std::string& path, std::string_view from);
    void chooseMovieFile(const Path& file);
    void useSessionMovie();

    void showProxiesInFinder() { proxyFlow_.shelf.showProxiesInFinder(); }
    void clearProxies(bool all) { proxyFlow_.clearProxies(all); }
    /// The user chose the same proxy folder again.
    void tryProxyPlaceAgain();
    void restorePendingSwap() { picture.swap.restorePendingSwap(); }
    void resetAccessibility() { health.resetAccessibility(); }
    /// False when the icon is on no screen.
    bool showUpdatesNote() { return notices_.showUpdatesNote(); }
    /// Writes how things stand into the log that is about to be packed.
    void noteLogPacked();

    const AppSettings& settings() const { return settings_; }
    const EngineState& state() const { return status.state(); }
    bool isOff() const { return status.isOff(); }
    bool isFollowing() const { return status.isFollowing(); }
    bool bypassed() const { return status.bypassed(); }
    bool hidden() const { return status.hidden(); }
    const std::optional<std::string>& lastNote() const { return status.lastNote(); }
    /// The menu's first line, and the icon's tooltip.
    std::string statusText() const;
    /// The picture settings in one line, for the log.
    std::string stateLine() const;
    std::optional<FollowRun::Outside> outsideMovie() const { return run.outsideMovie(); }
    const HandleCue& cue() const { return run.cue(); }
    /// Where the system refuses us: the movie, the proxy folder and the send folders, in this order.
    std::vector<MovieAccess::Place> refusedPlaces() const;
    std::vector<std::string> sendsRefusedLines() const { return intake.watchers.sendsRefusedLines(); }
    bool accessibilityAllowed() const { return health.accessibilityAllowed(); }
    bool runsFromTheDownload() const;
    /// The picture has taken the place of Pro Tools' video window.
    bool swapped() const { return picture.swap.swapped(); }
    /// That window is still closed by a swap that nobody is going to undo.
    bool canRestoreSwap() const { return !swapped() && video.pendingNote(); }

    /// The application's one log.
    EventLog& log() const { return *log_; }
    PictureWindow& window() const { return window_; }
    const SessionFacts& session() const { return session_; }
    const MovieInUse& movieInUse() const { return movie; }
    const MovieStart& movieStart() const { return start; }
    const ProxyManager& proxies() const { return proxies_; }
    const ProxyFlow& proxyFlow() const { return proxyFlow_; }
    const Notices& notices() const { return notices_; }
    const PictureModes& modes() const { return modes_; }
    /// Reads Pro Tools' video card for Settings, and reports a change.
    void readCard() { modes_.proToolsVideo.readCard(false); }

private:
    // FollowEngine.cpp: construction and the switches.
    OwnPicture ownPicture();
    SendIntake::Calls intakeCalls();
    MovieInUse::Calls movieCalls();
    FollowRun::Calls runCalls();
    ProxyFlow::Calls proxyCalls();
    PicturePresenter::Parts pictureParts() const;
    ProxyFlow::Parts proxyParts();
    void logLaunch();
    void connectWindows(const Notices::Panels& panels);
    void observeWorkspace();
    void switchOn();
    void switchOff();
    void hideSendNotices(std::string_view reason);
    void movieFactsRead();

    // FollowEngineSends.cpp: the road of a send.
    void handle(const ConnectEvent& event, EditorKind editor);
    void sendStarted(EditorKind editor);
    void sendBackStarted();
    void sentBack(const SendBack& back);
    void batchCleared(const BatchCleared& cleared, EditorKind editor);
    void noteSpectraLayers(const SpectraLayersNote& note);
    void readDone(const ProToolsResult<ProToolsSendRead>& result, EditorKind editor);
    void expectTabs(const ProToolsSendRead& read, EditorKind editor);
    void mapPending();
    void mapFailed(const TabMapMismatch& mismatch, const ProToolsSendRead& read);
    void reportLinkOff();
    void startFollow(EditorKind editor);
    void decideStandIn();
    void tick();
    void endFollow();
    void makeWayForSend();
    void backToWatching();
    void applicationQuit(const host::RunningApplication& application);

    // FollowEngineSettings.cpp: what a changed setting sets off.
    void applyPlacementAndEditors(const AppSettings& before);
    void applyMovieAndProxy(const AppSettings& before);
    void applyProxyPlaceChange();
    void applyLooks(const AppSettings& before);
    void applyModes(const AppSettings& before);
    void applyFollowChoices(const AppSettings& before);
    void changeMovieChoice(const std::function<void(AppSettings&)>& edit);

    std::shared_ptr<EventLog> log_;
    std::shared_ptr<host::SerialQueue> work;
    AppSettings settings_;
    EngineStatus status;
    EngineContext context;

    PeerFactory& peers;
    PictureWindow& window_;
    VideoWindowController video;
    ProxyManager proxies_;
    std::string_view readerName;
    std::shared_ptr<ProToolsReader> proTools;

    // Each knows only those above it, and calls back through the functions that it was given.
    MappedSend mapped;
    SessionFacts session_;
    PictureModes modes_;
    SendIntake intake;
    MovieInUse movie;
    MovieStart start;
    PictureContent content;
    MovieRangeCheck range;
    PicturePresenter picture;
    FollowRun run;
    FrontAppFollower front;
    Notices notices_;
    ProxyFlow proxyFlow_;
    ProxyNotices proxyNotices;
    SessionWatch sessionWatch;
    HealthAndTrust health;
    EditorDiagnostics diagnostics;

    std::vector<Subscription> observers;
    Lifetime lifetime;
};

} // namespace qm
