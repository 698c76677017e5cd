/*
 * Builds the objects that read Pro Tools and the editors and that watch for their sends. Calls
 * that depend on the editor branch on EditorKind, and each private maker gathers the services its
 * peer needs and returns a new object. Watchers come back with their callbacks set but not
 * started. RX gets a watcher for each connect place, the other editors one each. Acoustica's
 * readers also share an object that the factory keeps from one send to the next.
 */
#include "Quillmar/engine/SystemPeerFactory.h"

#include "QMPlatform/editors/AcousticaTrailWatcher.h"
#include "QMPlatform/editors/SpectraLayersReader.h"
#include "QMPlatform/editors/SpectraLayersTrailWatcher.h"
#include "QMPlatform/protools/NativePTSLReader.h"
#include "QMPlatform/protools/PTSLBridgeReader.h"
#include "QMPlatform/rx/RXConnectWatcher.h"
#include "QMPlatform/rx/RXReader.h"

namespace qm {
namespace {

constexpr double bridgeTimeout = 20;

} // namespace

std::shared_ptr<ProToolsReader> SystemPeerFactory::makeNativeReader() {
    // The cast narrows the port to 16 bits, so ptslPort has to lie between 0 and 65535.
    const NativePTSLReader::Options options{.port = static_cast<std::uint16_t>(services.places.ptslPort)};
    return std::make_shared<NativePTSLReader>(network, services.clock, options);
}

std::shared_ptr<ProToolsReader> SystemPeerFactory::makeBridgeReader(const Path& repo) {
    return std::make_shared<PTSLBridgeReader>(services.launcher, services.files, repo, bridgeTimeout);
}

std::vector<PeerFactory::Watcher> SystemPeerFactory::makeWatchers(EditorKind editor, const WatcherCalls& calls) {
    if (editor == EditorKind::rx)
        return makeRXWatchers(calls);
    // Whatever is neither RX nor SpectraLayers is taken for Acoustica, so a new EditorKind needs a
    // branch of its own here and in makeReader().
    return {editor == EditorKind::spectraLayers ? makeSpectraLayersWatcher(calls) : makeAcousticaWatcher(calls)};
}

std::unique_ptr<EditorReader> SystemPeerFactory::makeReader(EditorKind editor, const Send& send) {
    if (editor == EditorKind::rx)
        return makeRXReader(send);
    return editor == EditorKind::spectraLayers ? makeSpectraLayersReader() : makeAcousticaReader(send);
}

std::optional<std::int64_t> SystemPeerFactory::spectraLayersVersion() const {
    // The factory keeps no copy of the answer, so an editor started or quit between two calls can
    // change it.
    return SpectraLayersReader::runningVersion(services.workspace);
}

std::optional<std::string> SystemPeerFactory::acousticaVersion() const {
    return AcousticaReader::runningVersion(services.workspace, services.files);
}

// The result is empty when there is no connect place, so a caller can't count on a first watcher.
std::vector<PeerFactory::Watcher> SystemPeerFactory::makeRXWatchers(const WatcherCalls& calls) {
    const RXConnectWatcher::Services watching{services.scheduler, services.clock, services.files, folderWatcher};
    std::vector<Watcher> watchers;
    for (const RXConnectPlace& place : RXConnectPlaces(services.files, services.places).connectPlaces()) {
        const auto watcher = std::make_shared<RXConnectWatcher>(watching, place);
        // The watcher reports only whether it is refused, and the lambda adds which folder. It
        // copies the callback and the folder because it outlives both `calls` and the loop's
        // `place`.
        watcher->onRefused = [tell = calls.onRefused, folder = place.folder](bool refused) { tell(refused, folder); };
        // An unknown version becomes 0 here, while rxVersion below stays empty. `exists` is what
        // was true when the watcher was made. `setTo` is the folder above the watched one, and
        // only for a custom place: /Audio/Sends/Connect gives /Audio/Sends.
        const EditorInFront::ConnectFolder folder{.version = watcher->version().value_or(0),
                                                  .exists = services.files.exists(place.folder),
                                                  .setTo = place.custom ? std::optional(place.folder.parent().string())
                                                                        : std::nullopt};
        watchers.push_back({.watcher = watcher, .rxVersion = watcher->version(), .connectFolder = folder});
    }
    return watchers;
}

PeerFactory::Watcher SystemPeerFactory::makeSpectraLayersWatcher(const WatcherCalls& calls) {
    const auto watcher = std::make_shared<SpectraLayersTrailWatcher>(SpectraLayersTrailWatcher::Services{
        services.scheduler, services.clock, services.files, services.workspace, services.places});
    watcher->onNote = calls.onNote;
    // The version and the connect folder keep their empty defaults, since they belong to RX.
    return {watcher};
}

PeerFactory::Watcher SystemPeerFactory::makeAcousticaWatcher(const WatcherCalls& calls) {
    const auto watcher = std::make_shared<AcousticaTrailWatcher>(AcousticaTrailWatcher::Services{
        services.scheduler, services.clock, services.files, services.workspace, services.system, services.places});
    // This watcher names the folder itself, so the callback is passed on without the wrapper that
    // RX needs.
    watcher->onRefused = calls.onRefused;
    return {watcher};
}

std::unique_ptr<EditorReader> SystemPeerFactory::makeRXReader(const Send& send) {
    RXReader::Options options{.version = send.rxVersion};
    // Each tab goes in with its own sample rate, so tabs of different rates can share a send; the
    // session's rate plays no part here.
    for (const TabAudio& tab : send.send.tabs)
        options.tabs.emplace(tab.tab, RXTabTime{tab.sampleRate, tab.frames, tab.stamp});
    const RXReader::Services reading{services.accessibility, services.workspace, services.input,   services.clock,
                                     services.files,         services.places,    services.defaults};
    return std::make_unique<RXReader>(reading, std::move(options));
}

std::unique_ptr<EditorReader> SystemPeerFactory::makeSpectraLayersReader() {
    const SpectraLayersReader::Services reading{services.accessibility, services.workspace, services.desktop,
                                                services.input,         services.clock,     services.files,
                                                services.places};
    return std::make_unique<SpectraLayersReader>(reading);
}

std::unique_ptr<EditorReader> SystemPeerFactory::makeAcousticaReader(const Send& send) {
    const AcousticaReader::Services reading{services.accessibility, services.workspace, services.system,
                                            services.clock};
    // The sample rate is the session's, not a tab's. Each Acoustica reader gets the same
    // earlierAcousticaTabs, so what one reader leaves there is within reach of the next.
    return std::make_unique<AcousticaReader>(reading, send.acousticaTabs, send.sampleRate, earlierAcousticaTabs);
}

} // namespace qm
