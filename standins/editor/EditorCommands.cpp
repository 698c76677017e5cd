#include "standins/editor/EditorCommands.h"

#include "QMCore/support/Collections.h"
#include "QMCore/support/Text.h"
#include "standins/common/Widgets.h"

#include <fmt/core.h>

namespace qm::standin {

namespace {

// Turns a failed parse into an error that quotes the word and spells out the expected form, so
// that every command taking a clip reports it alike.
Result<Clip> clipOf(const std::string& word) {
    if (const auto clip = Clip::parse(word))
        return *clip;
    return fail(fmt::format("\"{}\" isn't FRAMES[:CHANNELS[:SAMPLE-RATE[:STAMP]]]", word));
}

} // namespace

// The lambdas added here capture this object, so it has to stay alive and in place for as long as
// the script can run them.
EditorCommands::EditorCommands(Script& script, Editor& editor, Personality& personality, EditorWindow& window)
    : editor(editor), personality(personality), window(window) {
    addTransferCommands(script);
    addDocumentCommands(script);
    addTransportCommands(script);
    addWindowCommands(script);
}

void EditorCommands::addTransferCommands(Script& script) {
    script.add("offer CLIP...", "Sets what the next send brings: FRAMES[:CHANNELS[:SAMPLE-RATE[:STAMP]]] per tab",
               [this](const std::vector<std::string>& clips) { return offer(clips); });
    // The clips are optional: without them the offer stands and is sent again. A word that doesn't
    // parse ends the chain before any tab is closed.
    script.add(
        "send [CLIP...]", "Takes a send from Pro Tools, in place of the last one's tabs",
        [this](const std::vector<std::string>& clips) { return offer(clips).and_then([this] { return send(); }); });
    script.add("send-back [TAB...]", "Sends these tabs back, or all",
               [this](const std::vector<std::int64_t>& tabs) { return sendBack(tabs); });
    script.add("close-tabs", "Closes every document", [this] {
        // The predicate accepts every document, including those that no send brought. The
        // personality is told only after they are closed.
        editor.close([](const Document&) { return true; });
        return personality.clear();
    });
}

void EditorCommands::addDocumentCommands(Script& script) {
    script.add("tab TAB", "Shows a tab of the send", [this](std::int64_t number) {
        return tab(number).map([this](const Document& document) { editor.show(document.id); });
    });
    // No tab number is set, and that is what tells this document from a sent one: the next send
    // leaves it open.
    script.add("open TITLE CLIP", "Opens a document that no send brought",
               [this](const std::string& title, const std::string& word) {
                   return clipOf(word).map([&](const Clip& clip) { editor.open({.title = title, .clip = clip}); });
               });
    // Without the last argument the silence is 0, so a resize also resets any silence that an
    // earlier one gave the tab.
    script.add("resize TAB FRAMES [SILENT-FRAMES]", "Edits a tab to a new length, beginning with silence",
               [this](std::int64_t number, std::int64_t frames, std::optional<std::int64_t> silence) {
                   return resize(number, frames, silence.value_or(0));
               });
}

void EditorCommands::addTransportCommands(Script& script) {
    script.add("play", "Plays from the playhead", [this] { editor.play(); });
    script.add("stop", "Stops, and leaves the playhead there", [this] { editor.stop(); });
    script.add("seek SECONDS", "Moves the playhead and drops the selection",
               [this](double seconds) { editor.seek(seconds); });
    script.add("select FROM TO", "Selects a span", [this](double from, double to) { editor.select(from, to); });
    script.add("view FROM TO", "Zooms the timeline", [this](double from, double to) { editor.setView({from, to}); });
    script.add("unit NAME", "Sets the clock's time unit", [this](const std::string& name) { return setUnit(name); });
    // Reads the playhead once, so that seconds, uptime and playing belong to the same moment. The
    // flag is printed as 1 or 0, and the tab is 0 both with no document and with a front document
    // that no send brought.
    script.add("playhead", "Gives SECONDS UPTIME PLAYING TAB: where it truly is, and when; tab 0 is none", [this] {
        const Playhead playhead = editor.playhead();
        return fmt::format("{} {} {:d} {}", playhead.seconds, playhead.uptime, playhead.playing,
                           editor.front() ? editor.front()->tab.value_or(0) : 0);
    });
    script.add("selection", "Gives FROM TO, or nothing", [this] {
        // No front document and no selection end alike, in an empty text rather than an error.
        const auto range = editor.front() ? editor.front()->selection : std::nullopt;
        return range ? fmt::format("{} {}", range->start, range->end) : std::string();
    });
}

void EditorCommands::addWindowCommands(Script& script) {
    script.add("place X Y WIDTH HEIGHT", "Puts the window's contents there",
               [this](int x, int y, int width, int height) { window.setGeometry(x, y, width, height); });
    script.add("point SECONDS [ON-RULER]", "Gives X Y: where that time is on the screen",
               [this](double seconds, std::optional<bool> onRuler) {
                   using enum Timeline::Lane;
                   // Only an explicit true picks the ruler; false or a missing argument means the
                   // waveform.
                   const TopLeftPoint point =
                       window.timeline().screenPoint(seconds, onRuler == true ? ruler : waveform);
                   return fmt::format("{} {}", point.x, point.y);
               });
    // The return type is written out because the lambda returns a failure in one place and a
    // string in another.
    script.add("frame CONTROL", "Gives X Y WIDTH HEIGHT of send, send-back, close-tabs, play, clock, unit or timeline",
               [this](const std::string& name) -> Result<std::string> {
                   const QWidget* control = window.control(name);
                   if (!control)
                       return fail("there is no control named " + name);
                   const TopLeftRect frame = screenFrame(*control);
                   return fmt::format("{} {} {} {}", frame.x, frame.y, frame.width, frame.height);
               });
}

/// No words leave the offer as it is.
Result<> EditorCommands::offer(const std::vector<std::string>& words) {
    // Every word is parsed into a local list first, so one bad word among several leaves the
    // earlier offer whole.
    std::vector<Clip> clips;
    for (const std::string& word : words) {
        const auto clip = clipOf(word);
        if (!clip)
            return failWith(clip.error());
        clips.push_back(*clip);
    }
    // Replacing the offer only with a list that has clips keeps it from ever being empty, which
    // sending relies on.
    if (!clips.empty())
        offered = std::move(clips);
    return {};
}

// Closes the tabs of the last send, opens one for each offered clip, and shows the first.
// Documents without a tab number stay open.
Result<> EditorCommands::send() {
    editor.close([](const Document& document) { return document.tab.has_value(); });
    // Tabs count from 1, which leaves 0 free to mean "none" in the playhead command. Three clips
    // become tabs 1, 2 and 3.
    std::int64_t number = 0;
    for (const Clip& clip : offered) {
        ++number;
        editor.open({.title = personality.tabTitle(number), .clip = clip, .tab = number});
    }
    // Tab 1 exists here because the offer holds at least one clip: it starts out with one and is
    // replaced only by a list that isn't empty.
    editor.show(editor.tab(1)->id);
    return personality.receive(editor.sentTabs());
}

// An empty list of numbers stands for all sent tabs.
Result<> EditorCommands::sendBack(const std::vector<std::int64_t>& numbers) {
    const auto tabs = filtered(
        editor.sentTabs(), [&](const Document& document) { return numbers.empty() || holds(numbers, document.tab); });
    // Fewer matches than numbers means that some number had no match: 1 and 7 with two tabs open
    // find one tab for two numbers. A number given twice fails in the same way. With nothing sent,
    // the first test catches the empty list.
    if (tabs.empty() || tabs.size() < numbers.size())
        return fail("there is no such tab to send back");
    editor.stop();
    return personality.sendBack(tabs);
}

// Works on a copy of the document, so a refused length leaves the editor's own untouched.
Result<> EditorCommands::resize(std::int64_t number, std::int64_t frames, std::int64_t leadingSilence) {
    return tab(number).and_then([&](Document document) -> Result<> {
        document.clip.frames = frames;
        document.clip.leadingSilence = leadingSilence;
        // Writing the clip as a word and parsing it again applies the same limits as a clip typed
        // into a script. The silence gets its own check: it may be 0 and may fill the whole clip,
        // but no more.
        if (!Clip::parse(document.clip.word()) || leadingSilence < 0 || leadingSilence > frames)
            return fail("no clip can have those lengths");
        editor.replaceAudio(document.id, document.clip);
        return {};
    });
}

// Looks the name up exactly and passes its position on, since the personality knows its units by
// index. A failure lists the names that would do.
Result<> EditorCommands::setUnit(const std::string& name) {
    const std::vector<std::string> units = personality.units();
    const auto found = std::ranges::find(units, name);
    if (found == units.end())
        return fail("the units are: " + join(units, ", "));
    // The window is refreshed by hand, and only on success, because the editor doesn't report a
    // change of unit.
    return personality.setUnit(found - units.begin()).map([this] { window.refresh(); });
}

// Gives a copy rather than the editor's pointer, with an error in place of null, so that callers
// can chain on it.
Result<Document> EditorCommands::tab(std::int64_t number) const {
    if (const Document* document = editor.tab(number))
        return *document;
    return fail(fmt::format("there is no tab {}", number));
}

} // namespace qm::standin
