/*
 * Presents the editor as Acoustica: its settings file, its element tree and the files it holds
 * open. install() prepares the disk and opens the link file, and describe() then subscribes to the
 * editor, so that each change runs keepUp(). That brings the folder and the rows of fields in line
 * with the open documents and starts the timer that reads audio during playback. The fields
 * compute their text when asked, from the document and the chosen format.
 */
#include "standins/editor/acoustica/AcousticaPersonality.h"

#include "QMCore/support/Text.h"
#include "standins/common/Widgets.h"
#include "standins/editor/EditorWindow.h"
#include "standins/editor/Installation.h"

#include <fmt/core.h>

namespace qm::standin {

namespace {

// How often the read position follows the playhead during playback.
constexpr int readPeriodMilliseconds = 100;

void addLabel(Element& bar, std::string text) {
    bar.add({{"AXRole", "AXStaticText"}, {"AXValue", std::move(text)}});
}

/// Without one, both edges are at the cursor.
TimeRange selectionOf(const Document& document) {
    return document.selection.value_or(TimeRange{document.cursor, document.cursor});
}

} // namespace

// The folder's initializer uses places and chosenFolder, so both must stay declared ahead of it in
// the class.
AcousticaPersonality::AcousticaPersonality(StandIn& standIn, Editor& editor, host::FileSystem& files)
    : places(standIn.places()), editor(editor), files(files), version(standIn.option("--version").value_or("8")),
      chosenFolder(standIn.option("--temporary-folder")),
      folder(files,
             chosenFolder ? places.onHost(*chosenFolder) : places.home / "Library/Caches/Acon Digital/Acoustica8") {
    playback.setInterval(readPeriodMilliseconds);
    playback.callOnTimeout([this] { readAtPlayhead(); });
    // keepUp() notices only a changed length, so an edit that keeps it has to store its new
    // version here.
    standIn.script().add("edit", "Edits the document in front, keeping its length", [this, &editor] {
        return editor.front() ? folder.store({*editor.front()}) : Result<>(fail("there is no document to edit"));
    });
}

Result<Identity> AcousticaPersonality::install() {
    const Identity identity{.bundleID = "com.AconDigital.Acoustica" + version, .name = "Acoustica"};
    // Each step runs only if the one before succeeded.
    return storeSettings().and_then([this] { return folder.openLink(); }).and_then([&] {
        return installBundle(files, places.home, identity, version + ".0.0");
    });
}

Result<> AcousticaPersonality::storeSettings() {
    std::string value = chosenFolder.value_or("");
    // The ampersand has to go first, or those of the other references would be replaced too: a
    // quote would end as "&amp;quot;". The value stays empty when no folder was chosen.
    for (const auto& [character, reference] : {std::pair{"&", "&amp;"}, {"\"", "&quot;"}, {"<", "&lt;"}})
        value = replaceAll(value, character, reference);
    return publish(files, {{places.home / "Library/Application Support/Acon Digital/Acoustica8.xml",
                            fmt::format("<SETTINGS>\n  <TEMPORARYFOLDERPATH Value=\"{}\"/>\n</SETTINGS>\n", value)}});
}

std::string AcousticaPersonality::tabTitle(std::int64_t tab) const {
    return fmt::format("Untitled {}", tab);
}

// The index counts in formats() and must lie within it, as timeText() looks it up without a check.
Result<> AcousticaPersonality::setUnit(std::size_t index) {
    format = index;
    return {};
}

std::string AcousticaPersonality::timeText(double seconds) const {
    // With no document in front, an empty clip supplies the sample rate.
    const Clip clip = editor.front() ? editor.front()->clip : Clip{};
    return AcousticaClock::text(seconds, AcousticaClock::formats()[format], clip.sampleRate);
}

void AcousticaPersonality::describe(Element& application, const EditorWindow& window) {
    Element& main = application.add({{"AXRole", "AXWindow"}, {"AXTitle", "Acoustica"}});
    main.computeFrame([&window] { return screenFrame(window); });
    main.add({{"AXRole", "AXToolbar"}});
    // The callback keeps references to main and window, so both must exist whenever the editor
    // reports a change.
    changes = editor.onChange([this, &main, &window] { keepUp(main, window); });
}

void AcousticaPersonality::keepUp(Element& main, const EditorWindow& window) {
    if (const auto outcome = folder.keepUp(editor.documents()); !outcome)
        StandIn::giveUp(outcome.error().description);

    // All rows start out as closed, and those of open documents are then taken back. With rows for
    // 1 and 2 and documents 2 and 3, row 2 moves over, 3 gets a new one, and 1 is left to be
    // removed.
    std::map<std::int64_t, Element*> closed = std::exchange(bars, {});
    for (const Document& document : editor.documents()) {
        // Extracting an unknown id yields an empty node, whose insertion reports false; that marks
        // a document without a row.
        if (bars.insert(closed.extract(document.id)).inserted)
            continue;
        Element& bar = main.add({{"AXRole", "AXGroup"}});
        // Every document has its row, but only the front one's is shown.
        bar.showWhile([this, id = document.id] { return editor.front() && editor.front()->id == id; });
        describeFields(bar, document.id, window);
        bars[document.id] = &bar;
    }
    for (const auto& [id, bar] : closed)
        bar->remove();

    // The timer is only started here; readAtPlayhead() stops it.
    if (editor.playhead().playing)
        playback.start();
}

// The fields are told apart by their order alone: cursor, selection start and end, then view
// start, end and length.
void AcousticaPersonality::describeFields(Element& bar, std::int64_t id, const EditorWindow& window) {
    const auto addField = [&](std::function<double(const Document&)> seconds) -> Element& {
        return bar.add({{"AXRole", "AXTextArea"}}).compute("AXValue", [this, id, seconds = std::move(seconds)] {
            // Takes for granted that the document is open; keepUp() removes the rows of those that
            // are gone.
            return timeText(seconds(*std::ranges::find(editor.documents(), id, &Document::id)));
        });
    };
    const auto cursor = [this](const Document& document) {
        // Compares addresses, so the document must be passed on by reference from the editor's own
        // list; a copy would never count as the front one.
        return &document == editor.front() ? editor.playhead().seconds : document.cursor;
    };
    addLabel(bar, "Cursor Position:");
    addField(cursor).computeFrame([&window] { return screenFrame(*window.control("clock")); });
    bar.add({{"AXRole", "AXButton"}})
        .compute("AXTitle", [this] { return AcousticaClock::formats()[format]; })
        .computeFrame([&window] { return screenFrame(*window.control("unit")); });
    addLabel(bar, "Selection:");
    addField([](const Document& document) { return selectionOf(document).start; });
    addField([](const Document& document) { return selectionOf(document).end; });
    addLabel(bar, "View:");
    addField([](const Document& document) { return document.view.start; });
    addField([](const Document& document) { return document.view.end; });
    addField([](const Document& document) { return document.view.length(); });
}

void AcousticaPersonality::readAtPlayhead() {
    // The first tick after playback has ended stops the timer, until a change during playback
    // starts it again.
    if (const Playhead playhead = editor.playhead(); playhead.playing)
        folder.play(*editor.front(), playhead.seconds);
    else
        playback.stop();
}

} // namespace qm::standin
