/*
 * Runs the watchers of the enabled editors, passes their events on with the editor's kind, and
 * records the send folders that the system refuses. startWatchers() opens a new watch, makes the
 * watchers and starts them; stopWatchers() ends the watch and forgets the refusals. The version
 * and watcher behind the latest RX send outlast a stop as members, and serve expectTabs() and
 * editorLabel().
 */
#include "Quillmar/engine/sends/SendWatchers.h"

#include "QMCore/support/Collections.h"
#include "QMPlatform/proxies/MovieAccessCheck.h"
#include "QMPlatform/rx/RXConnectWatcher.h"

#include <fmt/core.h>

namespace qm {

void SendWatchers::startWatchers() {
    // Has to come first: makeWatchers() guards its callbacks with this lifetime and dereferences
    // it without a check.
    watching.emplace();
    std::vector<PeerFactory::Watcher> made;
    if (context.settings.rxEnabled)
        append(made, makeWatchers(EditorKind::rx));
    if (context.settings.spectraLayersEnabled)
        append(made, makeWatchers(EditorKind::spectraLayers));
    if (context.settings.acousticaEnabled)
        append(made, makeWatchers(EditorKind::acoustica));

    std::vector<EditorInFront::ConnectFolder> connectFolders;
    for (const PeerFactory::Watcher& each : made) {
        start(each);
        if (each.connectFolder)
            connectFolders.push_back(*each.connectFolder);
    }
    if (!connectFolders.empty())
        context.log(EditorInFront::watchedWords(connectFolders));
}

std::vector<PeerFactory::Watcher> SendWatchers::makeWatchers(EditorKind editor) {
    const auto refusal = [this, editor](bool refused, const Path& folder) {
        noteSendsRefused(refused, editor, folder);
    };
    return peers.makeWatchers(
        editor, {.onRefused = watching->guard(refusal), .onNote = watching->guard(calls.noteSpectraLayers)});
}

void SendWatchers::start(const PeerFactory::Watcher& made) {
    watchers.push_back(made.watcher);
    // The handler refers to its watcher weakly, since a shared pointer held by the watcher's own
    // handler could keep the watcher alive for good.
    made.watcher->start(lifetime.guard([this, watcher = std::weak_ptr(made.watcher), version = made.rxVersion,
                                        editor = made.watcher->editor()](const ConnectEvent& event) {
        // Only a send or its start, from a watcher made with an RX version, updates these two.
        // That happens before calls.handle, so the handler already sees the new version.
        if (version && (std::holds_alternative<ConnectSend>(event) || std::holds_alternative<SendStarted>(event))) {
            rxVersion_ = version;
            rxSaw = watcher;
        }
        calls.handle(event, editor);
    }));
}

void SendWatchers::stopWatchers() {
    for (const auto& watcher : watchers)
        watcher->stop();
    watchers.clear();
    // sendsRefusedLines() is then empty until a new watch reports a refusal.
    sendsRefused_.clear();
    watching.reset();
}

void SendWatchers::expectTabs(EditorKind editor, const ExpectedTabs& tabs) {
    // The very watcher that saw the RX send is preferred. For another editor, or once that watcher
    // is gone, the search goes by editor and the last RX version; if it finds none, the tabs are
    // dropped.
    std::shared_ptr<SendWatcher> watcher = editor == EditorKind::rx ? rxSaw.lock() : nullptr;
    if (!watcher)
        watcher = saw(watchers, editor, rxVersion_);
    if (watcher)
        watcher->expectTabs(tabs);
}

std::string SendWatchers::editorLabel(EditorKind editor) const {
    const std::string name(rawValue(editor));
    // Acoustica's version text stands for the whole label, while the other editors get their name
    // followed by a number.
    if (editor == EditorKind::acoustica)
        return peers.acousticaVersion().value_or(name);
    const auto version = editor == EditorKind::rx ? rxVersion_ : peers.spectraLayersVersion();
    return version ? fmt::format("{} {}", name, *version) : name;
}

std::vector<std::string> SendWatchers::sendsRefusedLines() const {
    return mapped(sendsRefused_, [](const auto& entry) {
        return MovieAccess::sendsLine(rawValue(entry.second.editor), entry.second.place);
    });
}

void SendWatchers::noteSendsRefused(bool refused, EditorKind editor, const Path& folder) {
    if (refused) {
        const MovieAccess::Place place = MovieAccessCheck(context.files, context.places).place(folder);
        // There is one entry for each folder, so a repeated refusal overwrites the earlier one.
        sendsRefused_[folder] = {editor, place};
        context.log(fmt::format("SENDS · macOS refuses the listing of {}'s send folder (Operation not permitted) · {} "
                                "isn't allowed for Quillmar · no send can be seen there · said in the menu · {}",
                                rawValue(editor), MovieAccess::switchName(place).value_or("Files and Folders"),
                                folder.string()));
    } else if (sendsRefused_.erase(folder) > 0) {
        // erase() returns how many entries it removed, so this is logged only for a folder that
        // was on record as refused, not for each folder that can be listed.
        context.log(fmt::format("SENDS · macOS allows {}'s send folder now · {}", rawValue(editor), folder.string()));
    }
    context.status.changed();
}

} // namespace qm
