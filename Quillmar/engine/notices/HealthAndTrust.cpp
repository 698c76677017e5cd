/*
 * Runs two repeating timers on the main queue: one logs what the process has used since the
 * previous line, the other polls whether the editors can be read. The poll keeps the last answer
 * and the moment it became true. Together with the first read noted for each process, that moment
 * makes the editor's timeline, which shows whether the permission came before or after the
 * editor's launch. The timeline is logged on the first read of a follow, and again when the
 * permission arrives while an editor's process is known.
 */
#include "Quillmar/engine/notices/HealthAndTrust.h"

#include "QMCore/support/Numbers.h"
#include "QMCore/support/Text.h"
#include "QMPlatform/model/Accessibility.h"
#include "QMPlatform/model/ProcessMemory.h"

#include <fmt/core.h>

namespace qm {
namespace {

// In seconds. The health line says "last 30 min" as fixed text, so the two must change together.
constexpr double healthInterval = 1800;
constexpr double trustInterval = 2;

} // namespace

HealthAndTrust::HealthAndTrust(const EngineContext& context, const ProxyShelf& shelf, const SendWatchers& watchers,
                               const FollowRun& run)
    : context(context), shelf(shelf), watchers(watchers), run(run),
      healthFrom(sampleProcessStats(context.system, context.clock)) {}

bool HealthAndTrust::canRead() const {
    return Accessibility::canRead(context.accessibility, context.workspace);
}

bool HealthAndTrust::accessibilityAllowed() const {
    // While the watch runs this costs no read and may lag by one poll, about two seconds. Without
    // it `trusted` isn't kept up to date, so the question is asked afresh.
    return trustTimer ? trusted : canRead();
}

void HealthAndTrust::askForAccessOnce() {
    // The flag is set only after a failed read, so a call made while access is there doesn't use
    // up the one prompt.
    if (!canRead() && !std::exchange(askedAccess, true))
        context.accessibility.requestTrust();
}

void HealthAndTrust::resetAccessibility() {
    const bool done = Accessibility::resetAndAsk(context.accessibility, context.bundle.identifier());
    context.log(
        fmt::format("ACCESSIBILITY · old permission cleared and asked again: {} · switch Quillmar on in the list",
                    done ? "done" : "macOS refused"));
    context.status.changed();
}

void HealthAndTrust::startHealth() {
    onSince = context.clock.now();
    // Takes a new baseline, or the first line would also count what was used between construction
    // and the start.
    healthFrom = sampleProcessStats(context.system, context.clock);
    healthTimer = context.mainQueue().every(healthInterval, [this] { logHealth(); });
}

void HealthAndTrust::logHealth() {
    const ProcessStats now = sampleProcessStats(context.system, context.clock);
    const ProxyHome::Tally proxies = shelf.activeTally();
    if (const auto costs = run.rxCosts(); costs && costs->startBytes && costs->endBytes)
        context.log(RXReadThrift::summary(*costs) + " · so far, the send is still open");
    // The hours count from the start, the figures after them from the previous line: 5400 s after
    // the start reads "On 1.5 h".
    context.log(fmt::format("HEALTH · On {:.1f} h · last 30 min: {} · proxies {}, {}",
                            (context.clock.now() - onSince) / 3600, ProcessStats::label(healthFrom, now), proxies.count,
                            ProxyCache::gigabytes(proxies.bytes)));
    healthFrom = now;
}

void HealthAndTrust::startTrustWatch() {
    trusted = canRead();
    // `seen` is false because the permission was there at the first look: `at` is then when we
    // checked, not when it was granted. A moment already known is kept.
    if (trusted && !trustSince)
        trustSince = {.at = context.clock.now(), .seen = false};
    trustTimer = context.mainQueue().every(trustInterval, [this] { checkTrust(); });
}

void HealthAndTrust::checkTrust() {
    if (canRead() == trusted)
        return;
    // The reading differs from the stored value here, so turning that over gives the new one
    // without a second read.
    trusted = !trusted;
    if (trusted) {
        trustSince = {.at = context.clock.now(), .seen = true};
        context.log("ACCESSIBILITY allowed · the editors can be read");
    } else {
        trustSince.reset();
        // macOS can report the permission as given while a read still fails, so the two cases get
        // different words.
        context.log(
            context.accessibility.isTrusted()
                ? "ACCESSIBILITY · macOS says allowed, but a read was refused · the editors can't be read until "
                  "it's allowed again"
                : "ACCESSIBILITY turned off in System Settings · the editors can't be read until it's back on");
    }
    context.status.changed();
    if (const auto pid = run.processID(); trusted && pid)
        context.log(editorTimeline(*pid));
}

void HealthAndTrust::noteProcessRead(host::ProcessID pid, bool first) {
    // emplace leaves an existing entry alone, so later reads of the same process don't move its
    // first time.
    firstRead.emplace(pid, FirstRead{.at = context.clock.now(), .trusted = context.accessibility.isTrusted()});
    if (first)
        context.log(editorTimeline(pid));
}

std::string HealthAndTrust::editorTimeline(host::ProcessID pid) const {
    // Needs a reader in the run, as it is dereferenced without a check.
    const EditorReader& reader = *run.reader();
    const std::optional<Date> launched = reader.launchDate();
    std::vector<std::string> parts{watchers.editorLabel(reader.kind()) + " TIMELINE", fmt::format("pid {}", pid),
                                   "launched " + (launched ? clockTime(*launched) : "at an unknown time"),
                                   permissionWords(launched)};
    if (const auto first = firstRead.find(pid); first != firstRead.end())
        parts.push_back(fmt::format("Quillmar first read it at {}, {} the permission", clockTime(first->second.at),
                                    first->second.trusted ? "with" : "before"));
    return join(parts, " · ");
}

std::string HealthAndTrust::permissionWords(std::optional<Date> launched) const {
    if (!trustSince)
        return "Accessibility not allowed yet";
    const auto [at, seen] = *trustSince;
    // The grant itself wasn't witnessed, so no span is given, only whether our check came before
    // the launch.
    if (!seen)
        return fmt::format("Accessibility already allowed when Quillmar first checked, {}{}", clockTime(at),
                           launched && at < *launched ? " (before it launched)" : "");
    std::string allowed = "Accessibility allowed at " + clockTime(at);
    if (!launched)
        return allowed;
    // Both spans are taken so that they aren't negative: launched at 100 s and allowed at 175 s
    // gives "75 s after it launched". Equal times count as after.
    return at < *launched ? fmt::format("{} ({} before it launched)", allowed, span(*launched - at))
                          : fmt::format("{} ({} after it launched)", allowed, span(at - *launched));
}

std::string HealthAndTrust::span(double seconds) {
    if (seconds < 120)
        return fmt::format("{:.0f} s", seconds);
    // Rounds before splitting, so the seconds stay below 60: 179.7 becomes 180 and reads "3 min 0
    // s", not "2 min 60 s".
    const std::int64_t whole = roundedInt(seconds);
    return fmt::format("{} min {} s", whole / 60, whole % 60);
}

} // namespace qm
