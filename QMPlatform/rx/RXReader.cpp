/*
 * Reads the clock, title and selection from RX's main window through accessibility and turns them
 * into editor snapshots. A read attaches to RX, finds the clock if needed, decides how much to
 * look at, and then converts the text, either as h:m:s.ms alone or in any time format with the
 * help of RX's preferences and the tab's times. To save calls, a read may repeat the last snapshot
 * or put off the search for a missing clock. The times and texts kept from earlier reads steer
 * those choices, so they must be updated on each full pass. Failures and notes are kept as text
 * beside the result.
 */
#include "QMPlatform/rx/RXReader.h"

#include "QMCore/model/EditorClock.h"
#include "QMCore/model/EditorTabName.h"
#include "QMCore/rx/RXEdition.h"
#include "QMCore/support/Collections.h"
#include "QMCore/support/Numbers.h"
#include "QMCore/support/Unicode.h"
#include "QMCore/support/Variant.h"
#include "QMHost/PropertyList.h"
#include "QMPlatform/model/AX.h"
#include "QMPlatform/model/InputClock.h"

#include <fmt/core.h>

#include <utility>

namespace qm {

namespace {

constexpr const char* notRunning = "RX isn't running";
constexpr double settingEvery = 1;
constexpr double relocateEvery = 1;

bool switchIsOn(const UserDefaults& defaults, std::string_view key) {
    // On by default: only "off", in any case, turns a switch off. A missing value or "no" leaves
    // it on.
    return lowercased(defaults.string(key).value_or("")) != "off";
}

bool timeFormatsOn(const UserDefaults& defaults) {
    return switchIsOn(defaults, "RXTimeFormats");
}

bool thriftOn(const UserDefaults& defaults) {
    return switchIsOn(defaults, "RXReadThrift");
}

std::string_view formatWords(const RXTimeSetting& setting) {
    return setting.format ? name(*setting.format) : "not readable";
}

std::string rateWords(std::optional<double> rate) {
    return rate ? fmt::format(" · {:.3f} fps", *rate) : std::string();
}

std::optional<std::int64_t> integerOf(const PropertyValue& value) {
    using Integer = std::optional<std::int64_t>;
    // A flag counts as 1 or 0, and a real number goes through the checked conversion. Text, data
    // and other kinds give nothing.
    return match(
        value, [](bool flag) { return Integer(flag ? 1 : 0); }, [](std::int64_t number) { return Integer(number); },
        [](double number) { return checkedInt(number); }, [](const auto&) { return Integer(); });
}

RXTimeSetting timeSettingIn(const PropertyDictionary& preferences) {
    const auto format = lookUp(preferences, "TimeFormat");
    const auto rate = lookUp(preferences, "FrameRate");
    const auto* data = rate ? std::get_if<PropertyData>(&*rate) : nullptr;
    return RXTimeSetting::fromPreferences(format ? integerOf(*format) : std::nullopt,
                                          data ? std::optional(data->bytes) : std::nullopt);
}

} // namespace

// The base class gets its finder before the members here exist, so the lambda holds a reference to
// the workspace itself and a copy of the version. The switches in the defaults are read once; a
// later change needs a new reader.
RXReader::RXReader(Services services, Options options)
    : AttachedEditorReader(
          EditorKind::rx, services.workspace,
          [&workspace = services.workspace, version = options.version] { return running(workspace, version); }),
      compositeTab(options.compositeTab), services(services), tabTimes(std::move(options.tabs)),
      anyFormat(timeFormatsOn(services.defaults)), thrift_(options.thrift.value_or(thriftOn(services.defaults))),
      readout(services.accessibility, anyFormat) {}

std::optional<host::RunningApplication> RXReader::running(const host::Workspace& workspace,
                                                          std::optional<std::int64_t> version) {
    const auto candidates = filtered(workspace.runningApplications(),
                                     [](const auto& candidate) { return RXEdition::isEditor(candidate.bundleID); });
    if (candidates.empty())
        return std::nullopt;
    // The order of choice is the wanted version, then the active editor, then the first in the
    // list. A wanted version that isn't running therefore still yields another RX.
    const auto* chosen = firstWhere(candidates, [&](const host::RunningApplication& candidate) {
        const std::string appName = candidate.bundlePath.empty() ? candidate.name : candidate.bundlePath.name();
        return version && RXEdition::versionOfAppName(appName) == version;
    });
    if (!chosen)
        chosen = firstWhere(candidates, [&](const auto& candidate) { return workspace.isActive(candidate.pid); });
    return chosen ? *chosen : candidates.front();
}

// Leaves noClock alone: locate calls this first, and noteMissingClock still needs the earlier
// record to tell how long the clock has been missing.
void RXReader::forget() {
    readout.forget();
    lastSnap.reset();
}

std::optional<EditorSnapshot> RXReader::read() {
    if (!app.attach()) {
        forget();
        // Dropping the record means that the next RX to run is searched at once, not held back by
        // the wait of the old one.
        noClock.reset();
        failure_ = notRunning;
        return std::nullopt;
    }
    const bool searching = thrift_ && noClock;
    // A put-off search still counts as a look, and failure_ keeps the reason from the last search.
    if (searching && !searchIsDue()) {
        ++looks_;
        return std::nullopt;
    }
    if ((searching || !readout.hasWindow()) && !locate())
        return std::nullopt;

    ++looks_;
    Glance glance{.title = readout.title()};
    const double now = services.clock.uptime();
    glance.held = app.isActive() && (services.input.pressedButtons() & host::Input::leftButton) != 0;
    const RXReadThrift::Look look = grade(glance, now);
    // Nothing suggests a change, so the last snapshot serves again and no clock text is read.
    if (look == RXReadThrift::Look::none)
        return lastSnap;

    glance.whole = look == RXReadThrift::Look::whole;
    // Without a title the window is gone or RX hangs, and then each character would wait out its own time-out.
    if (!glance.title.empty())
        glance.text = readout.readoutText(glance.whole);
    // Empty text has two causes: no title, or elements that no longer answer. Both get one fresh
    // lookup, and the title is read again because the window may be another one.
    if (glance.text.empty()) {
        if (!readAfresh(glance))
            return std::nullopt;
        glance.title = readout.title();
    }
    // Done before the conversion, so text that can't be converted still counts as seen and as a
    // change.
    remember(glance, now);
    lastSnap = anyFormat ? readAnyFormat(glance) : readOnce(glance);
    return lastSnap;
}

// Needs noClock and an attached application, which read checks first. The title comes from the
// present main window, so a switch to another window counts as a changed title.
bool RXReader::searchIsDue() {
    const double now = services.clock.uptime();
    const bool front = app.isActive();
    // The exchange makes coming to the front true for one call only. The flag is shared with
    // grade.
    const bool frontBefore = std::exchange(wasFront, front);
    const auto window = AX::mainWindow(services.accessibility, *app.element());
    const std::string title = window ? AX::string(services.accessibility, *window, "AXTitle") : std::string();
    return RXReadThrift::searchesForClock(
        {.titleChanged = title != noClock->title,
         .cameToFront = front && !frontBefore,
         .used = front && InputClock::sinceKeyOrClick(services.input) < RXReadThrift::livelyFor,
         .sinceNoClock = now - noClock->since,
         .sinceSearch = now - noClock->searchedAt});
}

bool RXReader::locate() {
    // The old elements and snapshot go first, so a failed search can't leave a stale reading
    // behind.
    forget();
    const auto application = app.attach() ? app.element() : std::nullopt;
    if (!application) {
        failure_ = notRunning;
        return false;
    }
    const auto mainWindow = services.accessibility.attribute(*application, "AXMainWindow");
    const auto window = AX::as<host::AXElement>(mainWindow);
    if (!window) {
        failure_ = mainWindowFailure(*application, mainWindow);
        return false;
    }
    const std::int64_t walked = readout.locate(*window);
    if (readout.hasClock())
        noClock.reset();
    else
        noteMissingClock(*window, walked);
    return readout.hasClock();
}

std::string RXReader::mainWindowFailure(const host::AXElement& application,
                                        const host::AXResult<host::AXValue>& read) const {
    const auto windows = services.accessibility.attribute(application, "AXWindows");
    const auto list = AX::as<std::vector<host::AXElement>>(windows);
    // "none" means that the attribute was read but held no window; an error gives its own name.
    // The window count and the trust state help to tell a missing permission from an RX without
    // windows.
    return fmt::format("main window: {} · windows: {} · AXIsProcessTrusted {}", read ? "none" : AX::name(read.error()),
                       windows ? std::to_string(list ? list->size() : 0) : AX::name(windows.error()),
                       services.accessibility.isTrusted());
}

void RXReader::noteMissingClock(const host::AXElement& window, std::int64_t walked) {
    const auto read = services.accessibility.attribute(window, "AXTitle");
    failure_ = fmt::format("the Clock isn't in RX's main window ({} elements walked; its title: {})", walked,
                           read ? "read" : AX::name(read.error()));
    const std::string title = readout.title();
    const double now = services.clock.uptime();
    // While the title stays the same, the start of the gap is kept and only the search time moves
    // on. Missing at 100 and searched again at 105 gives 100 and 105; a new title gives 105 for
    // both.
    noClock = NoClock{title, noClock && noClock->title == title ? noClock->since : now, now};
}

RXReadThrift::Look RXReader::grade(const Glance& glance, double now) {
    // Without thrift each look is whole, and the times below aren't consulted.
    if (!thrift_)
        return RXReadThrift::Look::whole;
    const bool front = app.isActive();
    const bool frontBefore = std::exchange(wasFront, front);
    return RXReadThrift::look({.haveReading = lastSnap.has_value(),
                               .titleChanged = glance.title != lastTitle,
                               .held = glance.held,
                               .frontmost = front,
                               .cameToFront = front && !frontBefore,
                               .sinceInput = InputClock::sinceKeyOrClick(services.input),
                               .sinceChange = now - lastChangeAt,
                               .sinceClock = now - lastClockAt,
                               .sinceWhole = now - lastWholeAt});
}

/// RX rebuilds its readout when the tab or the time unit changes, which leaves the old elements dead.
bool RXReader::readAfresh(Glance& glance) {
    if (!locate())
        return false;
    // The locate above has also dropped lastSnap. The new elements are read whole, and the flag
    // tells the caller so.
    glance.text = readout.readoutText(true);
    glance.whole = true;
    return true;
}

void RXReader::remember(const Glance& glance, double now) {
    lastClockAt = now;
    lastTitle = glance.title;
    if (glance.whole)
        lastWholeAt = now;
    // Only a different text moves the time of change; the same text read again lets it age, which
    // grade takes into account.
    if (std::exchange(lastText, glance.text) != glance.text)
        lastChangeAt = now;
}

std::optional<EditorSnapshot> RXReader::readOnce(const Glance& glance) {
    const auto clock = EditorClock::rx(glance.text);
    // Empty text is a failed read, while other text is a clock in another format. Only the latter
    // gets a note that tells the user which setting to change.
    if (!clock && glance.text.empty()) {
        failure_ = "the Clock and window title read empty after a fresh lookup";
        return std::nullopt;
    }
    if (!clock) {
        note_ = fmt::format("RX's clock reads \"{}\": Quillmar reads RX's clock in h:m:s.ms. In RX, set the Time Unit "
                            "beside the clock to h:m:s.ms",
                            glance.text);
        failure_ = fmt::format("the Clock reads \"{}\", not h:m:s.ms", glance.text);
        return std::nullopt;
    }
    note_.reset();
    failure_.reset();

    const auto key = tabKey(glance.title);
    const auto tab = tabTime(key);
    // A composite clock beyond the tab's length can't be a position in that tab: 75 s against a
    // tab of 60 s, say. The snapshot then carries only the title, without a number or clock.
    if (tab && EditorTabName::isRXComposite(glance.title) && *clock > tab->length() + RXTime::tolerance)
        return EditorSnapshot{.tab = glance.title};
    const RXReadout::SelectionTexts& selection = readout.selection(glance.readsSelection());
    return EditorSnapshot{.tab = glance.title,
                          .tabNumber = key,
                          .clock = *clock,
                          .selectionStart = EditorClock::rx(selection.start.value_or("")),
                          .selectionEnd = EditorClock::rx(selection.end.value_or(""))};
}

// Takes its own copy of the glance, since a fresh lookup may replace the text.
std::optional<EditorSnapshot> RXReader::readAnyFormat(Glance glance) {
    const double now = services.clock.uptime();
    const auto key = tabKey(glance.title);
    const auto tab = tabTime(key);
    // Forced until a format has been recognised, so the first readings don't wait out the interval
    // for the setting.
    readSetting(now, !formatSeen);
    std::string label = readout.labels(glance.whole);
    RXTime::Conversion reading = RXTime::convert(glance.text, setting, label, tab);
    // A failed conversion may come from dead elements, so one more lookup is tried. It is limited
    // to known tabs and to once a second, because locating walks the window's elements.
    if (!reading && tab && now - lastRelocate >= relocateEvery) {
        lastRelocate = now;
        if (readAfresh(glance)) {
            label = readout.labels(true);
            // Set here because remember ran before this second lookup and knows nothing of it.
            lastWholeAt = now;
            readSetting(now, true);
            reading = RXTime::convert(glance.text, setting, label, tab);
        }
    }
    if (!reading)
        return unconverted(glance, reading.error());

    noteFormat(*reading);
    failure_.reset();
    const auto edge = [&](const std::optional<std::string>& text) {
        // The edges use the same setting, label and tab as the clock, so that the three share one
        // time scale. An edge that can't be converted is left out without failing the read.
        const RXTime::Conversion converted = RXTime::convert(text.value_or(""), setting, label, tab);
        return converted ? std::optional(converted->seconds) : std::nullopt;
    };
    const RXReadout::SelectionTexts& selection = readout.selection(glance.readsSelection());
    return EditorSnapshot{.tab = glance.title,
                          .tabNumber = key,
                          .clock = atLeast(reading->seconds, 0),
                          .selectionStart = edge(selection.start),
                          .selectionEnd = edge(selection.end)};
}

/// Only on one of the send's own tabs is that a failure; elsewhere the picture just steps aside.
std::optional<EditorSnapshot> RXReader::unconverted(const Glance& glance, const RXTime::Problem& problem) {
    failure_.reset();
    const auto key = tabKey(glance.title);
    // A tab without known times gives a snapshot with no clock, and the failure stays cleared.
    if (!tabTime(key))
        return EditorSnapshot{.tab = glance.title, .tabNumber = key};
    if (EditorTabName::isRXComposite(glance.title)) {
        note_ = fmt::format("Composite View's clock reads \"{}\": {}; the picture steps aside", glance.text,
                            RXTime::description(problem));
        // Composite View leaves out the tab number as well, unlike the case above.
        return EditorSnapshot{.tab = glance.title};
    }
    failure_ = fmt::format("RX's clock reads \"{}\" (RX's setting: {}{}): {}", glance.text, formatWords(setting),
                           rateWords(setting.frameRate), RXTime::description(problem));
    return std::nullopt;
}

std::optional<std::int64_t> RXReader::tabKey(const std::string& title) const {
    // Composite View has no number of its own to parse, so the one from the options stands in. It
    // may be absent, and then no tab times are found.
    return EditorTabName::isRXComposite(title) ? compositeTab : EditorTabName::rx(title);
}

std::optional<RXTabTime> RXReader::tabTime(std::optional<std::int64_t> key) const {
    return key ? lookUp(tabTimes, *key) : std::nullopt;
}

void RXReader::noteFormat(const RXTimeReading& reading) {
    const std::tuple format{reading.format, reading.rate, reading.fromSetting};
    // The note is written anew only when the format, the rate or the source differs from the last
    // one. A rate that changes under the same format therefore counts.
    if (std::exchange(formatSeen, format) == format)
        return;
    const std::string source = reading.fromSetting
                                   ? "RX's setting"
                                   : fmt::format("from the clock's text; RX's setting: {}", formatWords(setting));
    note_ = fmt::format("time format {}{} ({}) · read as the tab's position", name(reading.format),
                        rateWords(reading.rate), source);
}

void RXReader::readSetting(double now, bool force) {
    // Force skips the wait but not the need for a bundle ID, which picks the preferences file. A
    // call that stops here leaves settingReadAt as it was.
    if ((!force && now - settingReadAt < settingEvery) || !app.app() || app.app()->bundleID.empty())
        return;
    settingReadAt = now;
    const Path file = host::PropertyList::preferencesFile(services.places.home, app.app()->bundleID);
    const auto attributes = services.files.attributes(file);
    const auto modified = attributes ? std::optional(attributes->modified) : std::nullopt;
    // The file is parsed only when its date differs from the last one seen, so even forced calls
    // are cheap. If it disappears, the date becomes absent, and the setting is rebuilt from an
    // empty dictionary.
    if (std::exchange(settingFileDate, modified) != modified)
        setting = timeSettingIn(host::PropertyList::read(file, services.files).value_or(PropertyDictionary{}));
}

} // namespace qm
