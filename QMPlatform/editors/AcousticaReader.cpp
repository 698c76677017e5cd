/*
 * Reads through Accessibility which tab of a send Acoustica shows, with its cursor and selection.
 * read attaches to the application, fetches the fields from their remembered places or searches
 * the windows again, and parses the texts. identity then decides which tab the cursor element
 * belongs to, helped by the visible range and by the file in which playback moves. The reason for
 * a missing result is kept in failure_, while note_ carries remarks that don't stop a reading.
 * Places and last texts outlive a reading, so forget and home must clear them when they no longer
 * apply.
 */
#include "QMPlatform/editors/AcousticaReader.h"

#include "QMCore/editors/AcousticaFile.h"
#include "QMCore/support/Collections.h"
#include "QMHost/Bundle.h"
#include "QMPlatform/editors/AcousticaProcess.h"
#include "QMPlatform/model/AX.h"

#include <fmt/core.h>

#include <algorithm>
#include <utility>

namespace qm {

namespace {

constexpr double locateInterval = 0.5;
constexpr double pointerCheckInterval = 0.5;
/// How far past a tab's end the cursor may read, however fine the time format is.
constexpr double endMargin = 0.05;

} // namespace

AcousticaReader::AcousticaReader(Services services, std::map<std::int64_t, Tab> tabs, std::int64_t sampleRate,
                                 std::shared_ptr<Earlier> earlier)
    : AttachedEditorReader(EditorKind::acoustica, services.workspace,
                           [&workspace = services.workspace] { return AcousticaProcess::running(workspace); }),
      services(services), tabs(std::move(tabs)), sampleRate(sampleRate), earlier(std::move(earlier)) {}

std::optional<std::string> AcousticaReader::runningVersion(const host::Workspace& workspace,
                                                           const host::FileSystem& files) {
    const auto running = AcousticaProcess::running(workspace);
    if (!running || running->bundlePath.empty())
        return std::nullopt;
    const auto version = host::Bundle::at(running->bundlePath, files).shortVersion();
    return version ? std::optional("Acoustica " + *version) : std::nullopt;
}

std::optional<EditorSnapshot> AcousticaReader::read() {
    const auto application = app.attach() ? app.element() : std::nullopt;
    if (!application) {
        // The places hold elements of the process that has gone, so the next attach has to search
        // afresh.
        forget();
        failure_ = "Acoustica isn't running";
        return std::nullopt;
    }
    const double now = services.clock.uptime();
    // Waits for the first attach, because start needs the process ID to decide whether the earlier
    // keys still count.
    if (!std::exchange(started, true))
        start(application->pid);
    // While the window without fields keeps its child count, it is taken to be still without them,
    // which spares the slow walk. If the last search went partly unanswered the count is absent,
    // this test is skipped and the search is tried again.
    if (noFields && noFields->count &&
        toOptional(services.accessibility.childCount(noFields->window)) == noFields->count)
        return home();

    std::optional<AcousticaFields> fields = fetch();
    if (!fields) {
        // False with noFields set means that there are windows but no usable fields, which is
        // shown as Home. False without it means that no window was found, and candidateWindows has
        // given the reason.
        if (!locate(*application, now))
            return noFields ? std::optional(home()) : std::nullopt;
        fields = fetch();
    }
    // Reached also when locate returned true without searching, because the last search was too
    // recent and the old places no longer fit.
    if (!fields) {
        failure_ = "Acoustica's fields moved while being read";
        return std::nullopt;
    }
    const auto reading = readFields(*fields);
    return reading ? snapshot(*reading, identify(*reading, now)) : std::nullopt;
}

void AcousticaReader::forget() {
    places.reset();
    noFields.reset();
}

void AcousticaReader::start(host::ProcessID pid) {
    std::map<std::int64_t, double> lengths;
    for (const auto& [number, tab] : tabs)
        lengths[number] = tab.seconds;
    // Element keys mean something within one process only, so those of an earlier send are taken
    // over just when the process is the same.
    identity = {std::move(lengths), earlier->pid == pid ? earlier->keys : std::set<ElementKey>{}};
}

bool AcousticaReader::locate(const host::AXElement& application, double now) {
    // Limits the walks when the layout keeps failing: after a search at 10.0 s, a call at 10.3
    // keeps the present answer and one at 10.5 searches again.
    if (now - lastLocate < locateInterval)
        return places.has_value();
    lastLocate = now;
    forget();
    const std::vector<host::AXElement> windows = candidateWindows(application);
    bool answered = true;
    for (const host::AXElement& window : windows) {
        auto found = AcousticaFieldPlaces::find(services.accessibility, window);
        if (found) {
            places = std::move(*found);
            relocated = true;
            failure_.reset();
            return true;
        }
        // A note, since the Home snapshot that follows leaves no failure standing.
        if (found.error() == AcousticaFieldPlaces::Miss::notSideBySide)
            note_ = "Acoustica's Cursor Position and View fields aren't side by side in this layout";
        // One unanswered window is enough to leave the count absent below, as the fields may be in
        // that window.
        if (found.error() == AcousticaFieldPlaces::Miss::unanswered)
            answered = false;
    }
    if (!windows.empty())
        noFields = NoFields{windows.front(),
                            answered ? toOptional(services.accessibility.childCount(windows.front())) : std::nullopt};
    return false;
}

/// The main window first, and no open menus. Having none is a failure.
std::vector<host::AXElement> AcousticaReader::candidateWindows(const host::AXElement& application) {
    using Elements = std::vector<host::AXElement>;
    const auto mainWindow = services.accessibility.attribute(application, "AXMainWindow");
    auto windows = AX::as<Elements>(services.accessibility.attribute(application, "AXWindows")).value_or(Elements{});
    // Erasing before inserting keeps the main window from being searched twice. It is also
    // searched when the list of windows couldn't be read.
    if (const auto main = AX::as<host::AXElement>(mainWindow)) {
        std::erase(windows, *main);
        windows.insert(windows.begin(), *main);
    }
    // Comes after the insertion, so that a main window with this title is dropped too.
    std::erase_if(windows, [this](const host::AXElement& window) {
        return AX::string(services.accessibility, window, "AXTitle") == "menu";
    });
    if (windows.empty())
        failure_ = fmt::format("no Acoustica window (main window: {})",
                               AX::name(mainWindow ? host::axError::success : mainWindow.error()));
    return windows;
}

std::optional<AcousticaFields> AcousticaReader::fetch() const {
    return places ? places->fetch(services.accessibility) : std::nullopt;
}

std::optional<AcousticaReader::Reading> AcousticaReader::readFields(const AcousticaFields& fields) {
    const auto text = [this](const host::AXElement& field) {
        return AX::string(services.accessibility, field, "AXValue");
    };
    // The cursor's element doubles as the key of the document, since each document has elements of
    // its own. The cursor's text must parse for the reading to count; a view or selection text
    // that doesn't parse becomes an absent value later.
    Reading reading{.key = fields.cursor,
                    .cursorText = text(fields.cursor),
                    .viewTexts = mapped(fields.view, text),
                    .selectionTexts = mapped(fields.selection, text),
                    .format = readFormat(fields.formatButton)};
    const auto cursor = AcousticaTime::seconds(reading.cursorText, reading.format, sampleRate);
    if (!cursor) {
        failure_ = fmt::format("Cursor Position reads \"{}\" ({}): {}", reading.cursorText,
                               formatTitle.value_or("format not read"), cursor.error().description());
        return std::nullopt;
    }
    reading.cursor = *cursor;
    return reading;
}

std::optional<AcousticaTimeFormat> AcousticaReader::readFormat(const std::optional<host::AXElement>& button) {
    const auto title = button ? std::optional(AX::string(services.accessibility, *button, "AXTitle")) : std::nullopt;
    const auto format = title ? AcousticaTimeFormat::fromTitle(*title) : std::nullopt;
    // Storing the title while comparing it gives one note for each change of format, not one for
    // each reading. The stored title also goes into the failure text of readFields.
    if (std::exchange(formatTitle, title) != title)
        note_ = fmt::format("time format {}{}", title.value_or("not read"),
                            title && !format ? " (not one Quillmar knows: read by the text's shape)" : "");
    return format;
}

std::optional<double> AcousticaReader::seconds(const std::string& text, const Reading& reading) const {
    return toOptional(AcousticaTime::seconds(text, reading.format, sampleRate));
}

double AcousticaReader::step(const Reading& reading) const {
    // With an unknown format the step of hms stands in, so the tolerances that depend on it still
    // have a value.
    return reading.format.value_or(AcousticaTimeFormat{AcousticaTimeFormat::Kind::hms}).step(sampleRate);
}

// After a new search, equal cursor and view texts are taken as proof of the same document, and its
// new key becomes an alias of the old one. With different texts another document may have come to
// the front, and an alias could give it the wrong tab. The flag is cleared whatever the texts say,
// so one search leads to one alias at most.
AcousticaResolution AcousticaReader::identify(const Reading& reading, double now) {
    std::vector<std::string> texts{reading.cursorText};
    append(texts, reading.viewTexts);
    // A new layout gives the same document new elements.
    if (std::exchange(relocated, false) && lastKey && texts == lastTexts)
        identity.alias(reading.key, *lastKey);

    witness.saw(reading.key);
    // Open files are looked up at most twice a second, and just when the cursor's text has
    // changed. This comes before resolve, so that what playback reveals counts in the same
    // reading.
    if (reading.cursorText != lastCursorText && now - lastPointerCheck >= pointerCheckInterval)
        checkPlayback(reading, now);

    lastKey = reading.key;
    lastTexts = std::move(texts);
    lastCursorText = reading.cursorText;
    // The first two view texts can be indexed without a test, because find rejects a layout with
    // fewer than three view fields.
    return identity.resolve(reading.key, {.cursor = reading.cursor,
                                          .viewFrom = seconds(reading.viewTexts[0], reading),
                                          .viewTo = seconds(reading.viewTexts[1], reading),
                                          .step = step(reading)});
}

void AcousticaReader::checkPlayback(const Reading& reading, double now) {
    const bool playing = witness.look(reading.key, reading.cursor, now);
    // Runs even when nothing is playing, because it also stores the offsets that the next check
    // compares with.
    const auto file = playingTab(reading.key.pid, now);
    if (!playing || !file || !identity.played(reading.key, file->tab))
        return;
    note_ = file->tab ? fmt::format("playback read tab {0}'s file: the tab showing is tab {0}", *file->tab)
                      : "playback read a file outside this send: the tab showing is outside this send";
}

/// The one audio file in which Acoustica has moved since the last check.
std::optional<AcousticaReader::PlayedFile> AcousticaReader::playingTab(host::ProcessID pid, double now) {
    lastPointerCheck = now;
    const auto before = std::exchange(pointers, {});
    const auto isAudio = [](const Path& path) { return AcousticaFile{path.name()}.isAudio(); };
    for (const auto& [path, offset] : AcousticaProcess::offsets(services.system, pid, isAudio))
        pointers[path.name()] = offset;

    std::vector<std::string> moved;
    // A file seen for the first time doesn't count as moved. If a stood at 1000 and b at 500, and
    // now a is at 9000, b at 500 and a new c at 300, a alone has moved.
    for (const auto& [name, offset] : pointers)
        if (lookUp(before, name).value_or(offset) != offset)
            moved.push_back(name);
    // With two files moving there is no telling which one is heard, so neither is taken as
    // evidence.
    if (moved.size() != 1)
        return std::nullopt;
    const auto* owner = firstWhere(tabs, [&](const auto& tab) { return tab.second.file == moved.front(); });
    // An absent tab inside a present PlayedFile says that the file belongs to no tab of this send,
    // which differs from not knowing the file.
    return PlayedFile{owner ? std::optional(owner->first) : std::nullopt};
}

std::optional<EditorSnapshot> AcousticaReader::snapshot(const Reading& reading, AcousticaResolution resolution) {
    // Cleared before the cases are told apart, because tabSnapshot may set a failure of its own.
    failure_.reset();
    if (resolution.kind == AcousticaResolution::Kind::tab)
        return tabSnapshot(reading, resolution.tab);
    if (resolution.kind == AcousticaResolution::Kind::outside)
        return EditorSnapshot{identity.isEarlier(reading.key) ? "a tab of an earlier send" : "a tab outside this send"};
    note_ = "this tab isn't identified yet: zoomed in on a tab first seen zoomed in. Its full view (View All "
            "Horizontally) or playing it tells which tab it is";
    return EditorSnapshot{"a tab not identified yet"};
}

std::optional<EditorSnapshot> AcousticaReader::tabSnapshot(const Reading& reading, std::int64_t number) {
    // The record is shared and outlives a single reading. It starts empty for another process, so
    // keys of two processes never mix, and then gathers the tabs identified so far.
    if (earlier->pid != reading.key.pid)
        *earlier = {.pid = reading.key.pid};
    earlier->keys.merge(identity.tabKeys());

    const auto tab = lookUp(tabs, number);
    if (!tab)
        return home();
    // The margin is one step of the time format, but at least 0.05 s. For a tab of 60 s, a step of
    // 0.001 accepts readings up to 60.05 and a step of 1 up to 61. Anything beyond suggests that
    // the tab or the text was misread, so no snapshot is given.
    if (reading.cursor > tab->seconds + std::max(step(reading), endMargin)) {
        failure_ = fmt::format("Cursor Position reads {}, past tab {}'s end ({:.3f} s)", reading.cursorText, number,
                               tab->seconds);
        return std::nullopt;
    }

    EditorSnapshot shown{
        .tab = fmt::format("tab {}", number), .tabNumber = number, .clock = std::max(reading.cursor, 0.0)};
    const auto edges = mapped(reading.selectionTexts, [&](const std::string& text) { return seconds(text, reading); });
    // Without both edges the selection is left out, while the tab and the clock are still
    // reported.
    if (edges.size() == 2 && edges[0] && edges[1]) {
        shown.selectionStart = edges[0];
        // A range no longer than one step counts as a bare position: with a step of 0.1, edges at
        // 2.0 and 2.05 give a start and no end, while 2.0 and 2.5 give both.
        if (*edges[1] > *edges[0] + step(reading))
            shown.selectionEnd = edges[1];
    }
    return shown;
}

EditorSnapshot AcousticaReader::home() {
    failure_.reset();
    // Forgetting the last document here keeps identify from making the next one found its alias.
    // The witness is told as well that no document is showing.
    lastKey.reset();
    lastTexts.clear();
    witness.saw(std::nullopt);
    return {"Home (or a document that isn't a tab of this send)"};
}

} // namespace qm
