/*
 * Gathers facts on the open audio editors and writes them to the log on two occasions. While no
 * send is being taken in, an editor that comes to the front gets a sighting line, held back by a
 * time kept for its bundle identifier. When the log is packed, the running editors, their folders
 * and the session's trace go into a short line and a detailed one. RX gets more attention than the
 * others, as its folders and open tab file can be looked up.
 */
#include "Quillmar/engine/notices/EditorDiagnostics.h"

#include "QMCore/model/AcousticaEdition.h"
#include "QMCore/model/SpectraLayersEdition.h"
#include "QMCore/rx/RXEdition.h"
#include "QMCore/support/Collections.h"
#include "QMPlatform/rx/RXConnectFacts.h"

#include <fmt/core.h>

namespace qm {
namespace {

bool isEditor(const host::RunningApplication& application) {
    const std::string& bundleID = application.bundleID;
    return RXEdition::isEditor(bundleID) || SpectraLayersEdition::isEditor(bundleID) ||
           AcousticaEdition::isEditor(bundleID);
}

std::string editorWords(const host::RunningApplication& editor, const host::FileSystem& files) {
    const auto version = host::Bundle::at(editor.bundlePath, files).shortVersion();
    return fmt::format("{}{} ({})", editor.name.empty() ? "?" : editor.name, version ? " " + *version : "",
                       editor.bundleID);
}

} // namespace

void EditorDiagnostics::noteEditorInFront(const host::RunningApplication& application) {
    const double now = context.clock.uptime();
    const std::string& bundleID = application.bundleID;
    // The time of the last line is looked up for this editor alone, so switching between two
    // editors doesn't let one silence the other. Nothing is stamped when the sighting is dropped
    // here, so one that comes during a send doesn't use up the editor's turn.
    if (!intake.isIdle() || !isEditor(application) || !EditorInFront::due(lookUp(editorInFrontLogged, bundleID), now))
        return;
    editorInFrontLogged[bundleID] = now;
    EditorInFront::Sighting sighting{.app = application.name.empty() ? bundleID : application.name,
                                     .bundleID = bundleID,
                                     .lastSendAge = intake.lastSendAge()};
    // For SpectraLayers and Acoustica the sighting goes out with these fields at their defaults.
    if (RXEdition::isEditor(bundleID)) {
        // Folder facts take the clock's date, while the limit on repeated lines counts in uptime;
        // the two aren't interchangeable.
        sighting.folders = RXConnectFacts(context.files, context.places).folderFacts(context.clock.now());
        sighting.openTab = RXConnectFacts::openTabFile(context.accessibility, application.pid);
    }
    context.log(EditorInFront::words(sighting));
}

void EditorDiagnostics::logAtPacking() const {
    std::vector<std::string> editors;
    std::vector<std::string> openTabs;
    for (const host::RunningApplication& editor : filtered(context.workspace.runningApplications(), isEditor)) {
        editors.push_back(editorWords(editor, context.files));
        if (RXEdition::isEditor(editor.bundleID))
            if (auto file = RXConnectFacts::openTabFile(context.accessibility, editor.pid))
                openTabs.push_back(std::move(*file));
    }
    const RXConnectFacts rx(context.files, context.places);
    // Read once and used in both lines below, so that they can't disagree about the folders.
    const auto folders = rx.folderFacts(context.clock.now());
    context.log(EditorInFront::packedWords(
        {.sendsSeen = intake.sendsSeen(),
         .editorsOpen = editors,
         .folders = folders,
         .transfers = session.traceFound() ? std::optional(session.traceTransfers()) : std::nullopt,
         .plugIns = session.tracePlugIns()}));
    context.log(EditorInFront::packedDetail({.folders = folders,
                                             .settings = rx.settingWords(),
                                             .openTabs = openTabs,
                                             .iZotope = rx.iZotopeEntries(),
                                             .installed = rx.installedEditors(),
                                             .elsewhere = rx.connectFilesElsewhere()}));
}

} // namespace qm
