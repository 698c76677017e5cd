/*
 * Declares the factory that makes the working readers and watchers from the engine's services.
 * Callers use the public methods of PeerFactory, and the private ones each build the peers of a
 * single editor.
 */
#pragma once

#include "QMHost/FolderWatcher.h"
#include "QMHost/TcpConnector.h"
#include "QMPlatform/editors/AcousticaReader.h"
#include "Quillmar/engine/EngineHost.h"
#include "Quillmar/engine/PeerFactory.h"

namespace qm {

/// The readers and watchers of the real Pro Tools and the real editors.
class SystemPeerFactory final : public PeerFactory {
public:
    // The folder watcher and the connector are kept by reference, so both must outlive the
    // factory.
    SystemPeerFactory(const EngineHost& services, host::FolderWatcher& folderWatcher, host::TcpConnector& network)
        : services(services), folderWatcher(folderWatcher), network(network) {}

    std::shared_ptr<ProToolsReader> makeNativeReader() override;
    std::shared_ptr<ProToolsReader> makeBridgeReader(const Path& repo) override;
    std::vector<Watcher> makeWatchers(EditorKind editor, const WatcherCalls& calls) override;
    std::unique_ptr<EditorReader> makeReader(EditorKind editor, const Send& send) override;
    std::optional<std::int64_t> spectraLayersVersion() const override;
    std::optional<std::string> acousticaVersion() const override;

private:
    std::vector<Watcher> makeRXWatchers(const WatcherCalls& calls);
    Watcher makeSpectraLayersWatcher(const WatcherCalls& calls);
    Watcher makeAcousticaWatcher(const WatcherCalls& calls);
    std::unique_ptr<EditorReader> makeRXReader(const Send& send);
    std::unique_ptr<EditorReader> makeSpectraLayersReader();
    std::unique_ptr<EditorReader> makeAcousticaReader(const Send& send);

    // A copy, so the EngineHost object passed to the constructor may go away; whatever its members
    // refer to may not.
    EngineHost services;
    host::FolderWatcher& folderWatcher;
    host::TcpConnector& network;
    // Made once with the factory and never replaced here, so it spans the sends that the factory
    // serves.
    std::shared_ptr<AcousticaReader::Earlier> earlierAcousticaTabs = std::make_shared<AcousticaReader::Earlier>();
};

} // namespace qm
