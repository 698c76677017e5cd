/*
 * Follows one file that is rewritten by every transfer: a change is held in `pending` until the
 * file is still, the log is asked what caused it, the audio is read, and `judge` turns both into
 * events or notes. The file counts as seen only after all of that has worked, so an earlier return
 * leaves the change pending.
 */
#include "QMCore/editors/SpectraLayers12Tracker.h"

#include <algorithm>

namespace qm {

namespace {

constexpr double askInterval = 0.25;

} // namespace

SpectraLayers12Tracker::Outcome SpectraLayers12Tracker::update(const std::optional<ConnectEntry>& file, double now,
                                                               const TransferReader& transfers,
                                                               const AudioReader& audio) {
    if (!file || file == seen) {
        seen = file;
        pending.reset();
        return {};
    }
    if (!pending)
        pending = Change{.file = *file, .firstModified = file->modified, .firstSeen = now, .changed = now};
    if (pending->file != *file) {
        pending->file = *file;
        pending->changed = now;
    }
    if (now - pending->changed < settle || now - lastAsk < askInterval)
        return {};

    lastAsk = now;
    // Asking from the earliest modification of the run counts each transfer in it, not just the
    // last one.
    const SpectraLayersLog::Transfers logged = transfers(std::min(file->modified, pending->firstModified));
    // An empty log is believed only after `decide`. A change first seen at 10 and still since then
    // is asked about from 11.5 on, and taken as no transfer from 14 on.
    if (logged == SpectraLayersLog::Transfers{} && now - pending->firstSeen < decide)
        return {};
    const auto facts = audio();
    if (!facts) {
        pending->changed = now;
        return {};
    }
    seen = file;
    pending.reset();
    return judge(logged, *facts);
}

std::optional<double> SpectraLayers12Tracker::nextWakeup() const {
    return pending ? std::optional(std::max(pending->changed + settle, lastAsk + askInterval)) : std::nullopt;
}

// Edits outrank merges. Several edits drop the open send, while a merge or a send-back leaves it
// open, so one send can come back more than once.
SpectraLayers12Tracker::Outcome SpectraLayers12Tracker::judge(SpectraLayersLog::Transfers logged,
                                                              const TabAudio& facts) {
    if (logged.edits >= 2) {
        open.reset();
        return {.notes = {spectraLayersNote::ClipByClip{logged.edits}}};
    }
    if (logged.edits == 1) {
        open = facts.frames;
        return {.events = {SendStarted{}, ConnectSend{.tabs = {facts}}}};
    }
    if (logged.merges > 0)
        return {.notes = {spectraLayersNote::BridgeSend{}}};
    if (!open)
        return {.notes = {spectraLayersNote::UnclaimedWrite{}}};
    const SendBackTab returned{tab, facts.frames, LengthVerdict::check(*open, facts.frames, facts.leadingSilence)};
    return {.events = {SendBackStarted{}, SendBack{.tabs = {returned}}}};
}

} // namespace qm
