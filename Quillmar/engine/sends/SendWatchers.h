#pragma once

#include "QMCore/session/MovieAccess.h"
#include "Quillmar/engine/EngineContext.h"
#include "Quillmar/engine/PeerFactory.h"

namespace qm {

/// The running send watchers of the enabled editors, and the send folders that the system refuses them.
class SendWatchers {
public:
    struct Calls {
        std::function<void(const ConnectEvent&, EditorKind)> handle;
        std::function<void(const SpectraLayersNote&)> noteSpectraLayers;
    };
    struct Refusal {
        EditorKind editor = EditorKind::rx;
        MovieAccess::Place place = MovieAccess::Place::other;
    };

    SendWatchers(const EngineContext& context, PeerFactory& peers, Calls calls)
        : context(context), peers(peers), calls(std::move(calls)) {}

    void startWatchers();
    void stopWatchers();
    /// Tells the watcher that saw the send.
    void expectTabs(EditorKind editor, const ExpectedTabs& tabs);

    /// Of the RX that took the latest send.
    std::optional<std::int64_t> rxVersion() const { return rxVersion_; }
    /// The editor's name, with its version when that is known.
    std::string editorLabel(EditorKind editor) const;
    /// By folder.
    const std::map<Path, Refusal>& sendsRefused() const { return sendsRefused_; }
    std::vector<std::string> sendsRefusedLines() const;

private:
    std::vector<PeerFactory::Watcher> makeWatchers(EditorKind editor);
    void start(const PeerFactory::Watcher& made);
    void noteSendsRefused(bool refused, EditorKind editor, const Path& folder);

    const EngineContext& context;
    PeerFactory& peers;
    Calls calls;

    std::vector<std::shared_ptr<SendWatcher>> watchers;
    std::weak_ptr<SendWatcher> rxSaw;
    std::optional<std::int64_t> rxVersion_;
    std::map<Path, Refusal> sendsRefused_;
    /// Ends with the watchers, whose late refusals no longer count.
    std::optional<Lifetime> watching;
    Lifetime lifetime;
};

} // namespace qm
