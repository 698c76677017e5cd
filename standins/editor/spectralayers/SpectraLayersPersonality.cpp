/*
 * Plays the editor that takes tabs by way of files in the temporary folder and tells of its
 * progress in a log. A send goes through receive, which writes the WAV files, then takeCommands,
 * which logs each sent tab, then finishLoading, which logs that the tabs were read. Version 12
 * works differently throughout: its tabs share one file, its commands are taken at once instead of
 * after a timer, and it alone accepts bridge-send. The lines held in loadedLines link the last two
 * steps, so a script can stretch the time between them.
 */
#include "standins/editor/spectralayers/SpectraLayersPersonality.h"

#include "QMCore/support/Collections.h"
#include "QMCore/support/FileURL.h"
#include "QMCore/support/Numbers.h"
#include "standins/common/Widgets.h"
#include "standins/editor/EditorWindow.h"
#include "standins/editor/Installation.h"
#include "standins/editor/Transfer.h"

#include <fmt/core.h>

namespace qm::standin {

namespace {

constexpr const char* dataFile = "ProTools_Data.wav";
constexpr int commandDelayMilliseconds = 1000;

// The pair of lines that version 12 logs for one transfer. With "edit" they are "command:
// SpectraLayers -edit /tmp/ProTools_Data.wav" and "session import (edit) ProTools_Data.wav". On
// macOS /tmp leads to /private/tmp, where transferFile puts the file.
std::vector<std::string> dataTransferLines(std::string_view way) {
    return {fmt::format("command: SpectraLayers -{} /tmp/{}", way, dataFile),
            fmt::format("session import ({}) {}", way, dataFile)};
}

// The frame is worked out from the widget by reference, so the widget has to live as long as the
// element does.
Element& addControl(Element& parent, std::string identifier, std::string description, const QWidget& widget) {
    return parent
        .add({{"AXIdentifier", "MainWindow." + std::move(identifier)}, {"AXDescription", std::move(description)}})
        .computeFrame([&widget] { return screenFrame(widget); });
}

} // namespace

SpectraLayersPersonality::SpectraLayersPersonality(StandIn& standIn, Editor& editor, host::FileSystem& files,
                                                   const host::Clock& clock)
    : places(standIn.places()), editor(editor), files(files), clock(clock),
      version(standIn.option("--version").value_or("13")) {
    // Starting a single-shot timer again restarts its wait, so two sends less than a second apart
    // lead to one takeCommands. That call has no argument to go by and reads the editor's sent
    // tabs instead.
    commandsDue.setSingleShot(true);
    commandsDue.callOnTimeout(
        [this] { takeCommands().or_else([](const Error& error) { StandIn::giveUp(error.description); }); });
    // Turning the hold off logs the lines that were waiting; turning it on only keeps later ones
    // back.
    standIn.script().add("hold-load on|off", "Keeps a send's tabs from finishing their loading", [this](bool held) {
        loadIsHeld = held;
        return finishLoading();
    });
    standIn.script().add("bridge-send CLIP", "Takes a Bridge: Send, in version 12",
                         [this](const std::string& clip) { return bridgeSend(clip); });
}

// The log is written before the bundle is installed, and a failure to write it ends the
// installation there.
Result<Identity> SpectraLayersPersonality::install() {
    const Identity identity{.bundleID = "com.Steinberg.SpectraLayers" + version, .name = "SpectraLayers " + version};
    return log({identity.name + " started"}).and_then([&] {
        return installBundle(files, places.home, identity, version + ".0.0");
    });
}

void SpectraLayersPersonality::describe(Element& application, const EditorWindow& window) {
    Element& main = application.add({{"AXRole", "AXWindow"}});
    main.computeFrame([&window] { return screenFrame(window); });
    main.compute("AXTitle", [&window] { return window.title(); });
    main.compute("AXDocument", [this] {
        return editor.front() ? FileURL::address(transferFile(editor.front()->title)) : std::string();
    });
    addControl(main, "ChannelsDisplay.view", "Spectral Display", window.timeline());
    addControl(main, "Transport.play", "Play", *window.control("play")).compute("AXValue", [this] {
        return editor.playhead().playing ? 1.0 : 0.0;
    });
    addControl(main, "Transport.transporttime", "Playhead Position", *window.control("clock"))
        .compute("AXValue", [this] { return timeText(editor.playhead().seconds); });
}

// The first tab has no number, so tabs 1 and 2 are "Pro Tools Edit.wav" and "Pro Tools Edit
// 2.wav". The title is also the name of the file in transferFile.
std::string SpectraLayersPersonality::tabTitle(std::int64_t tab) const {
    if (hasOneFile())
        return dataFile;
    return tab == 1 ? "Pro Tools Edit.wav" : fmt::format("Pro Tools Edit {}.wav", tab);
}

std::string SpectraLayersPersonality::timeText(double seconds) const {
    // Rounding to whole milliseconds before splitting lets a carry reach every field: 59.9996
    // seconds is 60000 ms and reads "0:01:00.000", not a seconds field of 60.
    const std::int64_t ms = roundedInt(seconds * 1000);
    return fmt::format("{}:{:02}:{:02}.{:03}", ms / 3'600'000, ms / 60'000 % 60, ms / 1000 % 60, ms % 1000);
}

Result<> SpectraLayersPersonality::receive(const std::vector<Document>& tabs) {
    return writeFiles(tabs).and_then([this]() -> Result<> {
        if (hasOneFile())
            return takeCommands();
        commandsDue.start(commandDelayMilliseconds);
        return {};
    });
}

Path SpectraLayersPersonality::transferFile(const std::string& title) const {
    return places.onHost("/private/tmp") / title;
}

Result<> SpectraLayersPersonality::writeFiles(const std::vector<Document>& tabs) {
    const auto transfer = [this](const Document& tab) {
        return Transfer{transferFile(tab.title), tab.clip.waveFile()};
    };
    return publish(files, mapped(tabs, transfer));
}

Result<> SpectraLayersPersonality::takeCommands() {
    std::vector<std::string> commands;
    // Lines still held from an earlier send are dropped here, so releasing the hold reports the
    // latest set of tabs only.
    loadedLines.clear();
    for (const Document& tab : editor.sentTabs()) {
        append(commands, hasOneFile() ? dataTransferLines("edit") : std::vector{"file command: edit " + tab.title});
        loadedLines.push_back("Read " + tab.title);
    }
    loadedLines.emplace_back("Ready");
    return log(commands).and_then([this] { return finishLoading(); });
}

Result<> SpectraLayersPersonality::finishLoading() {
    // The exchange leaves the list empty, so a later release of the hold doesn't log the same
    // lines again.
    return loadIsHeld ? Result<>() : log(std::exchange(loadedLines, {}));
}

// Writes the clip over the one shared file and logs a "merge" transfer. It bypasses takeCommands,
// so hold-load has no effect on it.
Result<> SpectraLayersPersonality::bridgeSend(const std::string& clipWord) {
    const auto clip = Clip::parse(clipWord);
    if (!clip || !hasOneFile())
        return fail("that takes a clip, and version 12");
    return writeFiles({{.title = dataFile, .clip = *clip}}).and_then([this] {
        return log(dataTransferLines("merge"));
    });
}

Result<> SpectraLayersPersonality::log(const std::vector<std::string>& texts) {
    std::string lines;
    // Each text gets its own reading of the clock, but all of them go to the file in a single
    // append.
    for (const std::string& text : texts)
        lines += fmt::format("{} [main] Info: {}\n", clock.local(clock.now()).format("HH:mm:ss.SSS"), text);
    return appendTo(files, places.home / fmt::format("Library/Logs/Steinberg/SpectraLayers {}/log.txt", version),
                    lines);
}

} // namespace qm::standin
