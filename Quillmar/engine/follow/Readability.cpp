/*
 * Follows the editor through three states: readable, in a short gap, and in an outage that the log
 * has been told of. unreadableSince marks the start of a gap and unreadableLogged the step to an
 * outage; a good reading clears both. editorReadable is updated after the reading has been
 * handled, because the handlers need to know whether there was one before it.
 */
#include "Quillmar/engine/follow/Readability.h"

#include "QMCore/support/Numbers.h"

#include <fmt/core.h>

namespace qm {
namespace {

/// A gap in the readings is logged once it is longer than this, in seconds.
constexpr double blipSeconds = 1;
// Limits the "still not readable" lines; the count isn't reset when the editor becomes readable
// again.
constexpr std::int64_t mostFailureLines = 10;

} // namespace

void Readability::noteReadable(const std::optional<EditorSnapshot>& snapshot, const EditorReader& reader, double now,
                               const EngineContext& context) {
    if (snapshot)
        noteRead(*snapshot, reader.kind(), now, context.log);
    else
        noteFailure(reader, now, context);
    editorReadable = snapshot.has_value();
}

void Readability::noteRead(const EditorSnapshot& snapshot, EditorKind editor, double now, EventLog& log) {
    const auto place = [&] { return fmt::format("{} at {} s", snapshot.tab, doubleText(snapshot.clock)); };
    // unreadableLogged is only set once unreadableSince has a value, so the latter can be read
    // here.
    if (unreadableLogged) {
        log(fmt::format("{} readable again after {:.1f} s · {}", rawValue(editor), now - *unreadableSince, place()));
    } else if (unreadableSince) {
        ++blips_;
        longestBlip_ = std::max(longestBlip_, now - *unreadableSince);
    } else if (!editorReadable) {
        // The test is for an empty optional, not for false: this is the first reading of all, and
        // it succeeded.
        log(fmt::format("{} readable · {}", rawValue(editor), place()));
    }
    unreadableSince.reset();
    unreadableLogged = false;
}

void Readability::noteFailure(const EditorReader& reader, double now, const EngineContext& context) {
    if (!unreadableSince)
        unreadableSince = now;
    const std::optional<std::string> failure = reader.failure();
    const bool triedBefore = editorReadable.has_value();
    if (unreadableLogged) {
        if (!failure || failure == lastFailureLogged || failuresLogged >= mostFailureLines)
            return;
        ++failuresLogged;
        context.log(fmt::format("{} still not readable · {}", rawValue(reader.kind()), *failure));
    } else {
        // A failure on the very first reading is logged at once. Later, a gap that began at 100.0
        // is still silent at 101.0 and logged at 101.1.
        if (triedBefore && now - *unreadableSince <= blipSeconds)
            return;
        unreadableLogged = true;
        context.log(fmt::format("{} not readable{} (Accessibility allowed: {}){}", rawValue(reader.kind()),
                                triedBefore ? " for over 1 s" : "", context.accessibility.isTrusted(),
                                failure ? " · " + *failure : ""));
    }
    lastFailureLogged = failure;
}

} // namespace qm
