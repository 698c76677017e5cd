#pragma once

#include "QMCore/diagnostics/EditorInFront.h"
#include "QMCore/editors/AcousticaTab.h"
#include "QMCore/editors/SpectraLayersNote.h"
#include "QMCore/support/Path.h"
#include "QMPlatform/model/EditorReader.h"
#include "QMPlatform/model/SendWatcher.h"
#include "QMPlatform/protools/ProToolsReader.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qm {

/// Makes everything through which the engine meets Pro Tools and the editors. Main queue only.
class PeerFactory {
public:
    /// What a watcher reports besides its events, on the main queue.
    struct WatcherCalls {
        /// The system's privacy protection begins or stops refusing a send folder.
        std::function<void(bool refused, const Path& folder)> onRefused;
        std::function<void(const SpectraLayersNote&)> onNote;
    };
    struct Watcher {
        std::shared_ptr<SendWatcher> watcher;
        /// For RX: the version that it serves, when that is known, and its folder.
        std::optional<std::int64_t> rxVersion = std::nullopt;
        std::optional<EditorInFront::ConnectFolder> connectFolder = std::nullopt;
    };
    /// What a reader is told of its send.
    struct Send {
        const ConnectSend& send;
        /// The session's.
        std::int64_t sampleRate = 0;
        std::optional<std::int64_t> rxVersion = std::nullopt;
        std::map<std::int64_t, AcousticaTab> acousticaTabs = {};
    };

    virtual ~PeerFactory() = default;

    /// Neither connects before its first call.
    virtual std::shared_ptr<ProToolsReader> makeNativeReader() = 0;
    virtual std::shared_ptr<ProToolsReader> makeBridgeReader(const Path& repo) = 0;
    /// One for each place where the editor's sends arrive, not yet started.
    virtual std::vector<Watcher> makeWatchers(EditorKind editor, const WatcherCalls& calls) = 0;
    virtual std::unique_ptr<EditorReader> makeReader(EditorKind editor, const Send& send) = 0;

    /// The major version of the SpectraLayers that runs.
    virtual std::optional<std::int64_t> spectraLayersVersion() const = 0;
    /// "Acoustica 7.5.5", when one runs.
    virtual std::optional<std::string> acousticaVersion() const = 0;
};

} // namespace qm
