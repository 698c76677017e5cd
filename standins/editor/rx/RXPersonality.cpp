/*
 * Presents the editor as RX: its preferences, its Connect folder, its commands and its element
 * tree. The clock is read from the preferences at construction, written back by install() and
 * again after each change to it. describe() has to run before a command or a unit change touches
 * the clock, because rebuildReadout() works on the element that it creates. Most values in the
 * tree are computed when read, but the clock's row of characters is rebuilt whenever its form
 * changes.
 */
#include "standins/editor/rx/RXPersonality.h"

#include "QMCore/support/FileURL.h"
#include "QMHost/PropertyList.h"
#include "standins/common/Widgets.h"
#include "standins/editor/EditorWindow.h"
#include "standins/editor/Installation.h"

#include <fmt/core.h>

#include <algorithm>
#include <cmath>

namespace qm::standin {

namespace {

// Also how isComposite() knows the document, so nothing else should be opened under this title.
constexpr const char* compositeTitle = "Composite View";

Element& addPart(Element& parent, std::string role, std::string description) {
    return parent.add({{"AXRole", std::move(role)}, {"AXDescription", std::move(description)}});
}

bool isComposite(const Document& document) {
    return document.title == compositeTitle;
}

} // namespace

// connectFolder() and preferencesFile() are called while members are still being initialized, so
// what they read, such as places, version and sessionData, has to be declared ahead of connect and
// clock. Preferences that cannot be read count as empty, which gives the default clock.
RXPersonality::RXPersonality(StandIn& standIn, Editor& editor, host::FileSystem& files)
    : places(standIn.places()), editor(editor), files(files), version(standIn.option("--version").value_or("11")),
      sessionData(standIn.option("--session-data")), connect(files, connectFolder()),
      clock(
          RXClock::fromPreferences(host::PropertyList::read(preferencesFile(), files).value_or(PropertyDictionary{}))) {
    addCommands(standIn.script());
}

Path RXPersonality::preferencesFile() const {
    return host::PropertyList::preferencesFile(places.home, bundleID());
}

Path RXPersonality::connectFolder() const {
    // A folder given by option replaces the whole usual path, but "Connect" is added to either.
    const Path usual =
        places.home / fmt::format("Library/Application Support/iZotope/RX {} Audio Editor Session Data", version);
    return (sessionData ? places.onHost(*sessionData) : usual) / "Connect";
}

Result<Identity> RXPersonality::install() {
    PropertyDictionary preferences = clock.preferences();
    // Written as the option gave it, not as the host path that connectFolder() derives; empty
    // means the usual folder.
    preferences["Option/SessionDataFolder"] = sessionData.value_or("");
    const Identity identity{.bundleID = bundleID(), .name = fmt::format("iZotope RX {} Audio Editor", version)};
    return storeProperties(files, preferencesFile(), preferences)
        .and_then([this] { return files.makeFolders(connect.path()); })
        .and_then([&] { return installBundle(files, places.home, identity, version + ".0.0"); });
}

void RXPersonality::addCommands(Script& script) {
    // A DROP-FRAME that is left out counts as false.
    script.add("frame-rate FPS [DROP-FRAME]", "Sets the timecode units' rate",
               [this](double rate, std::optional<bool> dropFrame) { return setFrameRate(rate, dropFrame == true); });
    script.add("clock on|off", "Takes the clock out of the element tree, or puts it back", [this](bool shown) {
        clockShown = shown;
        rebuildReadout();
    });
    script.add("composite", "Shows the Composite View of the send's tabs", [this] { return showComposite(); });
    script.add("load-copy rf64|riff|none", "Sets the form of the copy written as a tab loads",
               [this](const std::string& form) { return setLoadCopy(form); });
    script.add("connect-folder", "Gives the Connect folder's path", [this] { return connect.path().string(); });
}

std::string RXPersonality::tabTitle(std::int64_t tab) const {
    return fmt::format("Pro Tools {}", tab);
}

std::vector<std::string> RXPersonality::units() const {
    // In the order of RXClock::Unit, since setUnit() casts the index straight to it.
    return {"Samples", "Time (h:m:s)", "Timecode", "Source Time (h:m:s)", "Source Timecode"};
}

Result<> RXPersonality::setUnit(std::size_t index) {
    clock.unit = static_cast<RXClock::Unit>(index);
    return clockChanged();
}

Result<> RXPersonality::setFrameRate(double rate, bool dropFrame) {
    // Written as a negation so that a rate that is not a number fails too. Drop-frame needs a rate
    // that rounds to 30 or 60: 29.97 passes, 23.976 rounds to 24 and is refused.
    if (!(rate >= 10 && rate <= 60) || (dropFrame && std::lround(rate) % 30 != 0))
        return fail("there is no such frame rate");
    clock.frameRate = rate;
    clock.dropFrame = dropFrame;
    return clockChanged();
}

Result<> RXPersonality::clockChanged() {
    // The number of characters depends on the unit: "00:00:00.000" needs 12 elements,
    // "00:00:00:00" only 11.
    rebuildReadout();
    return storeProperties(files, preferencesFile(), clock.preferences());
}

std::string RXPersonality::timeText(double seconds) const {
    return clock.text(seconds, editor.front() ? editor.front()->clip : Clip{});
}

Result<> RXPersonality::receive(const std::vector<Document>& tabs) {
    // The composite was made from the tabs of an earlier send, so it goes before the new files
    // come.
    editor.close(isComposite);
    return connect.receive(tabs);
}

// Takes effect at the next receive(); files already in the folder stay as they are.
Result<> RXPersonality::setLoadCopy(const std::string& form) {
    if (form == "rf64")
        connect.loadCopy = Clip::Container::rf64;
    else if (form == "riff")
        connect.loadCopy = Clip::Container::riff;
    else if (form == "none")
        connect.loadCopy.reset();
    else
        return fail("the forms are rf64, riff and none");
    return {};
}

Result<> RXPersonality::showComposite() {
    const std::vector<Document> tabs = editor.sentTabs();
    if (tabs.empty())
        return fail("there are no tabs to combine");
    // A copy, so it does not depend on the editor's documents while these are closed and opened.
    // Of equally long tabs, the first is taken.
    const Document longest = std::ranges::max(tabs, {}, [](const Document& tab) { return tab.clip.seconds(); });
    // Closing the earlier one first leaves a single composite, however often the command is given.
    editor.close(isComposite);
    editor.open({.title = compositeTitle, .clip = longest.clip});
    return {};
}

void RXPersonality::describe(Element& application, const EditorWindow& window) {
    Element& main = application.add({{"AXRole", "AXWindow"}});
    main.computeFrame([&window] { return screenFrame(window); });
    main.compute("AXTitle", [&window] { return window.title(); });
    main.compute("AXDocument", [this] {
        const Document* document = editor.front();
        // Only a document that came as a tab has a captured file; for others, and with none in
        // front, the address is empty.
        return document && document->tab ? FileURL::address(connect.capturedFile(*document)) : std::string();
    });

    Element& content = addPart(main, "AXGroup", "Main View");
    Element& view = addPart(content, "AXGroup", "EditorView");
    view.computeFrame([&window] { return screenFrame(window.timeline()); });
    addPart(view, "AXImage", "Waveform");
    addPart(addPart(content, "AXGroup", "Element Panel"), "AXList", "Modules");
    Element& transport = addPart(content, "AXGroup", "Transport");
    // Kept because rebuildReadout() empties and refills this group later; it must be set before
    // the call below.
    readout = &addPart(transport, "AXGroup", "Time Readout");
    describeSelection(addPart(transport, "AXGroup", "Selection Readout"));
    rebuildReadout();
}

/// Without a selection, the start is the cursor and the end is empty.
void RXPersonality::describeSelection(Element& parent) {
    addPart(parent, "AXTextField", "Selection start time").compute("AXValue", [this] {
        const Document* document = editor.front();
        if (!document)
            return std::string();
        return timeText(document->selection ? document->selection->start : document->cursor);
    });
    addPart(parent, "AXTextField", "Selection end time").compute("AXValue", [this] {
        const Document* document = editor.front();
        return document && document->selection ? timeText(document->selection->end) : std::string();
    });
}

void RXPersonality::rebuildReadout() {
    readout->removeChildren();
    // Every index is below npos, so the first character read from the new row fetches a fresh
    // text.
    nextCharacter = std::string::npos;
    if (!clockShown)
        return;
    // Stays in the tree without children in the samples unit, where one text field holds the whole
    // number.
    Element& characters = addPart(*readout, "AXGroup", "Clock");
    if (clock.unit == RXClock::Unit::samples) {
        addPart(*readout, "AXTextField", "Samp Text").compute("AXValue", [this] {
            return timeText(editor.playhead().seconds);
        });
    } else {
        // The text for 0 sets how many elements there are, one for each character, separators
        // included.
        for (std::size_t index = 0; index < timeText(0).size(); ++index)
            addPart(characters, "AXStaticText", fmt::format("HMS Text {}", index)).compute("AXValue", [this, index] {
                return clockCharacter(index);
            });
    }
    addPart(*readout, "AXStaticText", "Time Unit").set("AXValue", clock.label());
}

/// The characters are read one message at a time. Each pass from left to right sees one moment, so that a reading
/// never mixes the digits of two.
std::string RXPersonality::clockCharacter(std::size_t index) {
    // An index that does not lie beyond the last one read starts a new pass. Reading 0, 1, 2 takes
    // the time once, at 0; reading 0 or 2 again takes it anew, while skipping ahead to 5 keeps the
    // held text.
    if (index < nextCharacter)
        heldText = timeText(editor.playhead().seconds);
    nextCharacter = index + 1;
    // A held text that is too short for this element gives an empty value.
    return index < heldText.size() ? heldText.substr(index, 1) : std::string();
}

} // namespace qm::standin
