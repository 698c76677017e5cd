/*
 * Runs the engine as a program controlled by script commands. It writes its bundle, announces
 * itself from there, opens its log and then registers commands that act on the window and the log.
 * A locate passes through the log first, which decides whether the window follows.
 */
#include "QMCore/support/Collections.h"
#include "QMHost/PropertyList.h"
#include "QMHost/portable/PosixFileSystem.h"
#include "QMHost/portable/SystemClock.h"
#include "standins/common/StandIn.h"
#include "standins/common/Widgets.h"
#include "standins/video-engine/EngineLog.h"
#include "standins/video-engine/VideoWindow.h"

#include <fmt/core.h>

using namespace qm;
using namespace qm::standin;

namespace {

/// A bundle that holds nothing but its version. It lies in the home folder, where anyone may write.
Result<Path> writeBundle(const Path& home, const std::string& version) {
    host::PosixFileSystem files;
    const Path bundle = home / "Library/Application Support/Avid/Avid Video Engine.app";
    // The folder has to exist before the file can be written into it. The path is returned only if
    // each step succeeds.
    return files.makeFolders(bundle / "Contents")
        .and_then([&] { return host::PropertyList::edited("", "CFBundleShortVersionString", version); })
        .and_then([&](const std::string& info) { return files.writeAtomically(bundle / "Contents/Info.plist", info); })
        .map([&] { return bundle; });
}

std::string numberOrNone(std::optional<std::int64_t> number) {
    return number ? fmt::format("{}", *number) : "none";
}

// The commands keep a reference to the window, which must therefore outlive their use.
void addWindowCommands(Script& script, VideoWindow& window) {
    script.add("window [on|off]", "Opens or closes the window, and tells whether it is open",
               [&](std::optional<bool> open) {
                   // Without an argument this is a plain query. The answer is read after the
                   // change, so it tells the new state.
                   if (open)
                       window.setVisible(*open);
                   return std::string(window.isVisible() ? "on" : "off");
               });
    script.add("toggle", "Opens or closes it, as Window > Video does", [&] { window.setVisible(!window.isVisible()); });
    script.add("place X Y WIDTH HEIGHT", "Moves its top left corner and sizes its picture",
               [&](int x, int y, int width, int height) {
                   window.resize(width, height);
                   window.move(x, y);
               });
    script.add("bounds", "Its X Y WIDTH HEIGHT, with the title bar", [&] {
        const TopLeftRect bounds = screenFrame(window);
        return fmt::format("{} {} {} {}", bounds.x, bounds.y, bounds.width, bounds.height);
    });
}

// The window and the log are held by reference here too. The rate should be set before the first
// locate, since it determines the frame number that the log gets.
void addPositionCommands(Script& script, VideoWindow& window, EngineLog& log) {
    // A rate that can't be read counts as 24 frames a second instead of failing the command.
    script.add("rate RATE", "The session's timecode rate",
               [&](const std::string& rate) { window.setRate(FrameRate::fromTrace(rate).value_or(FrameRate::fps24)); });
    script.add("goto MICROSECONDS", "Shows that position", [&](std::int64_t position) {
        // The frame is worked out from the requested position, not from the one shown. A dropped
        // locate is logged, but the window stays where it was.
        if (log.locate(window.frameAt(position)))
            window.goTo(position);
    });
    script.add("position", "The microseconds last set, or \"none\"", [&] { return numberOrNone(window.position()); });
    script.add("frame", "The frame shown, or \"none\"", [&] { return numberOrNone(window.frame()); });
    script.add("timecode", "The timecode shown", [&] { return window.timecode(); });
}

// These commands change what the log reports and how later locates fare; none of them moves the
// window.
void addLogCommands(Script& script, EngineLog& log) {
    script.add("card [NAME]", "Reports that video card, or none",
               [&](const std::optional<std::string>& name) { log.setCard(name.value_or("")); });
    // The count replaces what is left of an earlier one: 5 and then 2 drops two locates.
    script.add("drop COUNT", "Drops the next locates", [&](std::int64_t count) { log.dropNext(count); });
    script.add("lag SECONDS", "Logs each locate as taking that long", [&](double seconds) { log.setLag(seconds); });
    script.add("fast-scrub on|off", "Switches fast scrub, which also goes off after half a second without a locate",
               [&](bool on) { log.setFastScrub(on ? EngineLog::FastScrub::on : EngineLog::FastScrub::off); });
    // A later "fast-scrub on" also ends this state, and the switch then lapses by itself again.
    script.add("stick-fast-scrub", "Switches it on until it is switched off",
               [&] { log.setFastScrub(EngineLog::FastScrub::stuck); });
}

} // namespace

/// The Avid Video Engine, which the stand-in Pro Tools starts and drives.
int main(int argc, char** argv) {
    StandIn standIn(argc, argv);
    // The bundle comes first, because the announcement below needs its path.
    const auto bundle = writeBundle(standIn.places().home, standIn.option("--engine-version").value_or("25.6.0.497"));
    if (!bundle)
        StandIn::giveUp(bundle.error().description);
    standIn.announce({.bundleID = "com.avid.AvidVideoEngine", .name = "Avid Video Engine", .bundlePath = *bundle});

    host::PosixFileSystem files;
    // The log keeps a reference to this clock, so the clock is declared before it and destroyed
    // after it.
    const host::SystemClock clock;
    auto log = EngineLog::create(files, clock, standIn.places().home);
    if (!log)
        StandIn::giveUp(log.error().description);
    // Makes the log start with the report of a machine without a video card, until a command names
    // one.
    log->setCard("");

    // The window and the log live until the end of main, so the commands can use them for as long
    // as run goes on.
    VideoWindow window;
    addWindowCommands(standIn.script(), window);
    addPositionCommands(standIn.script(), window, *log);
    addLogCommands(standIn.script(), *log);
    // Without the argument the window starts hidden, yet it still takes positions and answers
    // queries about them.
    window.setVisible(holds(standIn.arguments(), "--video-window"));
    return standIn.run();
}
