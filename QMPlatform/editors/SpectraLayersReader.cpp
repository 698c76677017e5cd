/*
 * Reads the state of SpectraLayers through accessibility, but holds off after a send until the
 * program's log shows the tabs as loaded. Each read() attaches to the process, asks ready()
 * whether the wait is over, finds the transport elements by hit tests if they aren't known, and
 * then builds the snapshot from their values. The elements are kept between reads and searched for
 * again when a read fails. Waits and intervals run on uptime, while log lines are compared by time
 * of day, so the two kinds of number must not be mixed. Whatever stands in the way is left as text
 * in failure_ or note_.
 */
#include "QMPlatform/editors/SpectraLayersReader.h"

#include "QMCore/model/EditorClock.h"
#include "QMCore/model/EditorTabName.h"
#include "QMCore/model/SpectraLayersEdition.h"
#include "QMCore/support/Collections.h"
#include "QMCore/support/FileURL.h"
#include "QMCore/support/Text.h"
#include "QMCore/support/Unicode.h"
#include "QMPlatform/model/AX.h"
#include "QMPlatform/model/WindowList.h"

#include <fmt/core.h>

#include <algorithm>
#include <array>

namespace qm {

namespace {

// Serves twice: as the greatest age of a log file, and in isStale() as the span around midnight in
// which late lines still count.
constexpr double recentLogAge = 120;
constexpr std::int64_t logTailBytes = 32768;
/// The log's lines count from this long before a send was seen.
constexpr double logLead = 10;
constexpr double logCheckInterval = 0.25;
constexpr double longestLogWait = 10;
constexpr double settleAfterLoad = 0.5;

// Used for passes along the status bar and for display lookups, each of which keeps its own time
// of the last try.
constexpr double hitTestInterval = 1;
/// When SpectraLayers hangs, each of a pass's hundreds of hit tests waits for its time-out, on the main queue.
constexpr double longestPass = 1;
/// The rows that are searched, in points above the window's bottom edge, and the spacing along each.
constexpr std::array statusBands{10.0, 18.0, 26.0};
// In a window 1200 points wide the points run from 8 to 1184, which makes 148 hit tests for each
// row and 444 for a full pass.
constexpr double hitSpacing = 8;

/// Where the display is looked for, in turn, as fractions of the window.
constexpr std::array<Size, 3> displaySpots{{{0.4, 0.6}, {0.5, 0.5}, {0.3, 0.7}}};
constexpr double narrowestDisplay = 200;
// Two rounds through the three display spots.
constexpr std::size_t displayTriesBeforeNote = 6;

/// The lines have no date, so one from later in the day than now was written before today. Just after midnight,
/// those from just before it are still recent.
bool isStale(double lineTime, double timeOfDay) {
    constexpr double slack = 5;
    constexpr double day = 86400;
    // At 00:01:00 the time of day is 60, so a line at 86350 (23:59:10) is past 86280 and is kept,
    // while one at 80000 is stale. At noon, 43200, a line at 43203 falls within the slack and one
    // at 43210 is stale.
    const bool acrossMidnight = timeOfDay < recentLogAge && lineTime >= day - recentLogAge;
    return lineTime > timeOfDay + slack && !acrossMidnight;
}

std::vector<Path> recentLogFiles(const host::FileSystem& files, const Path& home, Date now) {
    const Path root = home / "Library/Logs/Steinberg";
    std::vector<Path> logs;
    // A folder that can't be listed counts as empty, here and below, so a computer without these
    // logs gives no files and no error.
    const std::vector<std::string> names = files.names(root).value_or(std::vector<std::string>{});
    for (const std::string& folder : filtered(names, SpectraLayersEdition::isLogFolder))
        for (const host::FolderEntry& entry : files.list(root / folder).value_or(std::vector<host::FolderEntry>{}))
            if (Path(entry.name).extension() == "txt" && now - entry.attributes.modified < recentLogAge)
                logs.push_back(root / folder / entry.name);
    return logs;
}

} // namespace

SpectraLayersReader::SpectraLayersReader(Services services)
    : AttachedEditorReader(EditorKind::spectraLayers, services.workspace,
                           [&workspace = services.workspace] { return runningApp(workspace); }),
      services(services) {}

std::optional<host::RunningApplication> SpectraLayersReader::runningApp(const host::Workspace& workspace) {
    const auto version = [](const host::RunningApplication& app) {
        return SpectraLayersEdition::version(app.bundleID);
    };
    // The optional version is the filter, being empty for other programs, and then the key for the
    // maximum. If two have the same version, the first one listed wins.
    const std::vector<host::RunningApplication> editors = filtered(workspace.runningApplications(), version);
    return editors.empty() ? std::nullopt : std::optional(*std::ranges::max_element(editors, {}, version));
}

std::optional<std::int64_t> SpectraLayersReader::runningVersion(const host::Workspace& workspace) {
    const auto running = runningApp(workspace);
    return running ? SpectraLayersEdition::version(running->bundleID) : std::nullopt;
}

// Lines are appended file by file, so with several logs the result isn't in order of time as a
// whole.
std::vector<SpectraLayersLog::Line> SpectraLayersReader::recentLogLines(const host::FileSystem& files, const Path& home,
                                                                        const host::Clock& clock) {
    std::vector<SpectraLayersLog::Line> lines;
    // The tail can begin in the middle of a character, so the text is repaired before it is split
    // into lines. A file that can't be read adds nothing.
    for (const Path& log : recentLogFiles(files, home, clock.now()))
        append(lines, SpectraLayersLog::lines(repairedUtf8(files.readTail(log, logTailBytes).value_or(""))));
    const double timeOfDay = clock.local(clock.now()).secondsOfDay();
    std::erase_if(lines, [&](const SpectraLayersLog::Line& line) { return isStale(line.secondsOfDay, timeOfDay); });
    return lines;
}

std::optional<EditorSnapshot> SpectraLayersReader::read() {
    if (!app.attach()) {
        // The elements belong to the process that is gone, so they can't be used with the next
        // one.
        forget();
        failure_ = "SpectraLayers isn't running";
        return std::nullopt;
    }
    if (!ready())
        return std::nullopt;
    // The note has done its work once the settling time is over. It is known by its first words,
    // which must stay the same as those that checkLog() writes.
    if (note_ && note_->starts_with("SpectraLayers loaded"))
        note_.reset();
    if (!playhead && !locate())
        return std::nullopt;
    if (auto snapshot = readNow())
        return snapshot;
    // The elements may be out of date, so they are searched for anew and read once more. Within a
    // second of the last pass, locate() only says whether a playhead is held, and the second
    // attempt then uses the same elements.
    return locate() ? readNow() : std::nullopt;
}

void SpectraLayersReader::forget() {
    playhead.reset();
    play.reset();
}

void SpectraLayersReader::sendStarted(Date at) {
    forget();
    display.reset();
    displayTries = 0;
    // A send seen at 10:00:00 is 36000, so lines from 35990 on count. This is a time of day
    // because the log has nothing else. The length of the wait is measured by uptime, which a
    // change of the wall clock doesn't affect.
    waitSince = services.clock.local(at).secondsOfDay() - logLead;
    waitStarted = services.clock.uptime();
    note_ = "waiting for SpectraLayers to load the tabs";
}

bool SpectraLayersReader::ready() {
    const double now = services.clock.uptime();
    // Without a send settleUntil is 0, so reading may begin at once. The same holds when the wait
    // below runs out, as only checkLog() sets a settling time.
    if (!waitSince)
        return now >= settleUntil;
    if (now - waitStarted > longestLogWait) {
        waitSince.reset();
        note_ = "no load signal in its log after 10 s: reading anyway";
        return true;
    }
    if (now - lastLogCheck >= logCheckInterval)
        checkLog(*waitSince, now);
    // False even if checkLog() has just ended the wait, because the settling time starts only
    // then.
    return false;
}

void SpectraLayersReader::checkLog(double since, double now) {
    lastLogCheck = now;
    const auto lines = recentLogLines(services.files, services.places.home, services.clock);
    const SpectraLayersLog::Progress progress = SpectraLayersLog::progress(lines, since);
    // batchLoaded() alone ends the wait; the progress only supplies the numbers for the note.
    // Until the log shows a requested tab, the earlier note stays.
    if (SpectraLayersLog::batchLoaded(lines, since)) {
        waitSince.reset();
        settleUntil = now + settleAfterLoad;
        note_ = fmt::format("SpectraLayers loaded {} tab(s) (its log) · reading in 0.5 s", progress.read);
    } else if (progress.requested > 0) {
        note_ = fmt::format("SpectraLayers loading tabs: {} of {}", progress.read, progress.requested);
    }
}

bool SpectraLayersReader::locate() {
    const auto application = app.element();
    // Between passes the answer is whether a playhead is still held, and failure_ keeps the reason
    // from the last pass.
    if (!application || services.clock.uptime() - lastLocate < hitTestInterval)
        return playhead.has_value();
    // Set before the window is looked up, so a missing window is also retried only once per
    // interval.
    lastLocate = services.clock.uptime();
    const auto window = WindowList::largest(services.desktop, application->pid);
    if (!window) {
        failure_ = "no SpectraLayers window on screen to hit-test";
        return false;
    }
    // Both elements are dropped, because recognise() fills only empty ones and would otherwise
    // keep the old.
    forget();
    const HitTests tests = searchStatusBar(*application, *window);
    // Counted from the end, so that slow passes never run back to back.
    lastLocate = services.clock.uptime();
    if (!playhead)
        failure_ = notFound(tests);
    return playhead.has_value();
}

SpectraLayersReader::HitTests SpectraLayersReader::searchStatusBar(const host::AXElement& application,
                                                                   const Box& window) {
    const double deadline = services.clock.uptime() + longestPass;
    HitTests tests;
    for (const double band : statusBands) {
        for (int step = 1; step * hitSpacing < window.width - hitSpacing; ++step) {
            // The pass goes on until both elements are found, so a missing play button costs the
            // remaining rows or the rest of the time, even though the playhead alone is enough for
            // a snapshot. The deadline is checked between hit tests, so one slow test can still
            // overrun it.
            if ((playhead && play) || services.clock.uptime() >= deadline)
                return tests;
            ++tests.count;
            // The origin is at the top left, so rows are counted back from the bottom edge: with
            // that edge at 900 they lie at 890, 882 and 874.
            const TopLeftPoint point{window.x + step * hitSpacing, window.maxY() - band};
            if (const auto element = services.accessibility.elementAt(application, point))
                recognise(*element);
            else
                ++tests.errors[element.error()];
        }
    }
    return tests;
}

void SpectraLayersReader::recognise(const host::AXElement& element) {
    const std::string identifier = AX::string(services.accessibility, element, "AXIdentifier");
    // The playhead has to match by description as well as by identifier. For both elements the
    // first match is kept.
    if (!playhead && identifier.ends_with("Transport.transporttime") &&
        AX::string(services.accessibility, element, "AXDescription") == "Playhead Position")
        playhead = element;
    if (!play && identifier.ends_with("Transport.play"))
        play = element;
}

std::string SpectraLayersReader::notFound(const HitTests& tests) const {
    auto counts = mapped(tests.errors,
                         [](const auto& error) { return fmt::format("{} ×{}", AX::name(error.first), error.second); });
    // The entries are already text here, so they are ordered by error name and not by how often
    // each occurred.
    std::ranges::sort(counts);
    return fmt::format("Playhead Position not found in the status bar ({} hit-tests{}) · AXIsProcessTrusted {}",
                       tests.count, counts.empty() ? ", all answered" : ": " + join(counts, ", "),
                       services.accessibility.isTrusted());
}

std::optional<EditorSnapshot> SpectraLayersReader::readNow() {
    const auto application = app.element();
    if (!playhead || !application)
        return std::nullopt;
    const auto value = services.accessibility.attribute(*playhead, "AXValue");
    // An error and a value that isn't text both become an empty string. The message below tells
    // them apart by looking at the original answer.
    const std::string text = AX::as<std::string>(value).value_or("");
    const auto seconds = EditorClock::spectraLayers(text);
    if (!seconds) {
        failure_ = "Playhead Position: " + (value ? fmt::format("reads \"{}\"", text) : AX::name(value.error()));
        return std::nullopt;
    }

    const auto mainWindow = services.accessibility.attribute(*application, "AXMainWindow");
    const auto window = AX::as<host::AXElement>(mainWindow);
    const std::string name = window ? documentName(*window) : "";
    if (name.empty()) {
        // "read" in this message means that the main window attribute was answered but led to no
        // document name.
        failure_ = "the open tab (main window's document) is empty · main window: " +
                   (mainWindow ? "read" : AX::name(mainWindow.error()));
        return std::nullopt;
    }

    // Cleared only now that the position and the tab, the two required parts, are both there. Play
    // state and display are optional and never make the read fail.
    failure_.reset();
    EditorSnapshot snapshot{.tab = name, .tabNumber = EditorTabName::spectraLayers(name), .clock = *seconds};
    if (play)
        snapshot.playing = AX::string(services.accessibility, *play, "AXValue") == "1";
    snapshot.display = displayFrame();
    return snapshot;
}

/// The document is given as an address or as a path.
std::string SpectraLayersReader::documentName(const host::AXElement& window) const {
    const std::string document =
        AX::as<std::string>(services.accessibility.attribute(window, "AXDocument")).value_or("");
    if (const auto path = FileURL::path(document))
        return path->name();
    // A plain path such as "/tmp/A%20B.wav" is cut to its last part first and then decoded to "A
    // B.wav". If decoding fails the name is empty, which readNow() reports as an empty tab.
    return FileURL::percentDecoded(Path(document).name()).value_or("");
}

/// Only a drag needs the display, so it is looked for only while the button is down in SpectraLayers.
std::optional<Box> SpectraLayersReader::displayFrame() {
    const double now = services.clock.uptime();
    const auto application = app.element();
    const bool due = application && now - lastDisplayLocate >= hitTestInterval &&
                     (services.input.pressedButtons() & host::Input::leftButton) != 0 && app.isActive();
    const auto window = due ? WindowList::largest(services.desktop, application->pid) : std::nullopt;
    // When no lookup is due or there is no window, the last known frame is returned, which may be
    // none.
    if (!window)
        return display;

    lastDisplayLocate = now;
    // The spots are taken in turn, 0, 1, 2 and then 0 again, also after the display has been
    // found, so a later frame can come from another spot.
    const Size spot = displaySpots[displayTries++ % displaySpots.size()];
    const auto element = services.accessibility.elementAt(
        *application, {window->x + window->width * spot.width, window->y + window->height * spot.height});
    const bool isDisplay =
        element && contains(AX::string(services.accessibility, *element, "AXIdentifier"), "ChannelsDisplay");
    const auto frame = isDisplay ? AX::frame(services.accessibility, *element) : std::nullopt;
    if (frame && frame->width > narrowestDisplay) {
        // The note is written only when the frame differs from the last one, so a display that
        // stays put doesn't overwrite other notes every second.
        if (std::exchange(display, frame) != frame)
            note_ = fmt::format("display at {:.0f},{:.0f} {:.0f}×{:.0f} · drags followed from the pointer", frame->x,
                                frame->y, frame->width, frame->height);
    } else if (!display && displayTries == displayTriesBeforeNote) {
        // The count equals the limit just once after each send, so this note isn't repeated on
        // later tries.
        note_ = "display not found after 6 tries · drags not followed (the picture moves on release)";
    }
    return display;
}

} // namespace qm
