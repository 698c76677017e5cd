/*
 * Compares each folder listing with the names already dealt with, and gathers new audio files into
 * a batch and new render files into a send-back. Each group is held until it has been quiet long
 * enough or its count is reached. Growth of the link bytes marks a batch as a send; without it the
 * batch is dropped as an edit. `open_` keeps the last send's files, against which returning
 * renders are counted and measured. Times are in seconds and must not run backwards between calls.
 */
#include "QMCore/editors/AcousticaTrailTracker.h"

#include "QMCore/support/Unicode.h"

#include <fmt/core.h>

#include <algorithm>
#include <limits>

namespace qm {

namespace {

/// How long before a batch's first file its link message may come.
constexpr double messageLead = 3;
/// The files tell neither rate nor channels; AcousticaCaptures works the lengths out from Pro Tools' side.
constexpr std::int64_t assumedSampleRate = 48000;

// Counts samples of all channels together, as if the file were mono: 8 bytes give 2, although a
// stereo file would hold one frame.
std::int64_t samplesIn(std::int64_t bytes) {
    return bytes / AcousticaFile::bytesPerSample;
}

} // namespace

bool AcousticaTrailTracker::FileOrder::operator()(const std::string& a, const std::string& b) const {
    // Names in one map share prefix and suffix, so without leading zeros a longer name has the
    // larger number. Different names never tie, so neither can displace the other.
    const auto byLength = characterCount(a) <=> characterCount(b);
    return std::is_eq(byLength) ? a < b : std::is_lt(byLength);
}

AcousticaTrailTracker::AcousticaTrailTracker(const std::vector<AcousticaFile>& baseline,
                                             std::optional<std::int64_t> linkBytes)
    : lastBytes(linkBytes) {
    for (const AcousticaFile& file : baseline) {
        if (file.isAudio())
            known.insert(file.name);
        else if (file.isRender())
            rendersSeen.insert(file.name);
    }
}

std::vector<ConnectEvent> AcousticaTrailTracker::update(const std::vector<AcousticaFile>& files,
                                                        std::optional<std::int64_t> linkBytes, double now) {
    // Comes before the batch is judged, so that a message and its files can be matched within one
    // update.
    noteLinkBytes(linkBytes, now);
    Names listed;
    for (const AcousticaFile& file : files) {
        if (!listed.insert(file.name).second)
            continue;
        if (file.isAudio() && !known.contains(file.name))
            collectAudio(file, now);
        else if (file.isRender() && !rendersSeen.contains(file.name))
            collectRender(file, now);
    }

    Events events;
    // Must precede `decideBatch`, which may replace `open_`; the old send's clearing is then
    // reported ahead of the new send.
    forgetVanished(listed, events);
    if (since)
        decideBatch(*since, listed, now, events);
    decideSendBack(now, events);
    return events;
}

void AcousticaTrailTracker::noteLinkBytes(std::optional<std::int64_t> linkBytes, double now) {
    if (linkBytes) {
        // A count that shrank is taken for a fresh file, all of it new. From 500 to 650 is a
        // message of 150, from 500 to 120 one of 120, and from 500 to 560 none.
        const bool beganAnew = !lastBytes || *lastBytes > *linkBytes;
        if ((beganAnew ? *linkBytes : *linkBytes - *lastBytes) >= minMessage)
            lastMessage = now;
    }
    // An absent count is stored too, so the next readable one is taken as new in full.
    lastBytes = linkBytes;
}

/// A render file that vanishes before it is reported still counts.
void AcousticaTrailTracker::forgetVanished(const Names& listed, Events& events) {
    const auto vanished = [&](const std::string& name) { return !listed.contains(name); };
    // One remaining file keeps the send open. The test for emptiness stops `all_of` from reporting
    // a clearing when nothing was open.
    if (!open_.empty() && std::ranges::all_of(open_, vanished, &SentFile::file)) {
        events.emplace_back(BatchCleared{std::ssize(open_)});
        open_.clear();
    }
    // A forgotten name counts as new if it turns up again.
    std::erase_if(known, vanished);
    std::erase_if(incoming, [&](const auto& arrival) { return vanished(arrival.first); });
    std::erase_if(rendersSeen, vanished);
}

void AcousticaTrailTracker::collectAudio(const AcousticaFile& file, double now) {
    // `try_emplace` keeps the first sighting; a later change of size or modification time moves
    // only `changed`, which restarts the settling but not the wait for further files.
    Arrival& arrival = incoming.try_emplace(file.name, Arrival{file, now, now}).first->second;
    if (arrival.file != file) {
        arrival.file = file;
        arrival.changed = now;
    }
    if (!since)
        since = now;
}

void AcousticaTrailTracker::decideBatch(double began, const Names& listed, double now, Events& events) {
    // For a batch that began at 10, a message from 7 onwards counts. When the link bytes can't be
    // read there is nothing to wait for, and the batch passes as a send.
    const bool fromProTools = !lastBytes || (lastMessage && *lastMessage >= began - messageLead);
    if (!confirmed && fromProTools) {
        confirmed = true;
        events.emplace_back(SendStarted{});
    }
    if (confirmed && batchIsComplete(now))
        events.emplace_back(takeSend());
    else if (!confirmed && now - began > messageWait)
        dropEdit(listed);
}

/// An edit may replace a tab's file; the tab then lives on in the new one.
void AcousticaTrailTracker::dropEdit(const Names& listed) {
    const std::vector<SentFile> written = endBatch();
    ignored = fmt::format("{} new Acoustica file(s) with no Link message from Pro Tools: an edit, not a send",
                          written.size());
    // If "audio1.tmp" has gone and the edit wrote "audio3.tmp", the tab takes over that name. Its
    // `bytes` stay those of the send, so a render is still compared with what was sent.
    auto replacement = written.begin();
    for (SentFile& sent : open_)
        if (replacement != written.end() && !listed.contains(sent.file))
            sent.file = (replacement++)->file;
}

bool AcousticaTrailTracker::batchIsComplete(double now) const {
    if (incoming.empty())
        return false;
    double sinceNewest = std::numeric_limits<double>::infinity();
    for (const auto& [name, arrival] : incoming) {
        if (now - arrival.changed < settle)
            return false;
        // The smallest age belongs to the newest file, so each arrival restarts the wait.
        sinceNewest = std::min(sinceNewest, now - arrival.firstSeen);
    }
    if (!expectedTabs)
        return sinceNewest >= quiet;
    const std::int64_t count = std::ssize(incoming);
    constexpr bool anyKnownWide = false;
    // An agreeing count can end the wait as soon as all files have settled. Otherwise it lasts 1
    // second if the count may end it, or 4 if not.
    return expectedTabs->completeNow(count, anyKnownWide) ||
           sinceNewest >= (expectedTabs->completeWhenQuiet(count) ? quiet : group);
}

ConnectSend AcousticaTrailTracker::takeSend() {
    open_ = endBatch();
    expectedTabs.reset();
    ConnectSend send;
    for (const SentFile& sent : open_)
        send.tabs.push_back({.tab = std::ssize(send.tabs) + 1,
                             .frames = samplesIn(sent.bytes),
                             .sampleRate = assumedSampleRate,
                             .file = sent.file,
                             .bytes = sent.bytes});
    return send;
}

/// Gives the batch's files in order; they are old from now on.
std::vector<AcousticaTrailTracker::SentFile> AcousticaTrailTracker::endBatch() {
    std::vector<SentFile> batch;
    for (const auto& [name, arrival] : incoming) {
        batch.push_back({name, arrival.file.size});
        // Without this, the next listing would collect the same files as another batch.
        known.insert(name);
    }
    incoming.clear();
    since.reset();
    confirmed = false;
    return batch;
}

void AcousticaTrailTracker::collectRender(const AcousticaFile& file, double now) {
    // Only a new name restarts the quiet time; a known render that has grown just gets its new
    // size.
    if (renders.insert_or_assign(file.name, file.size).second)
        renderSince = now;
}

void AcousticaTrailTracker::decideSendBack(double now, Events& events) {
    // With two files open, the second render ends the wait at once. With none open, only the quiet
    // time does.
    const bool allAreBack = !open_.empty() && renders.size() >= open_.size();
    if (!renderSince || (!allAreBack && now - *renderSince < renderQuiet))
        return;
    SendBack back;
    for (const auto& [name, size] : renders) {
        back.tabs.push_back({.tab = std::ssize(back.tabs) + 1, .frames = samplesIn(size)});
        rendersSeen.insert(name);
    }
    // Cleared ahead of the early return below, so that a send-back of another count isn't reported
    // again.
    renders.clear();
    renderSince.reset();

    if (!open_.empty() && open_.size() != back.tabs.size()) {
        events.emplace_back(OtherSendBack{std::ssize(back.tabs)});
        return;
    }
    // Renders and open files are both in tab order, so they pair up by position. With nothing
    // open, the send-back goes out without verdicts or a start event.
    for (std::size_t index = 0; index < open_.size(); ++index)
        back.tabs[index].verdict =
            LengthVerdict::check(samplesIn(open_[index].bytes), back.tabs[index].frames, std::nullopt);
    if (!open_.empty())
        events.emplace_back(SendBackStarted{});
    events.emplace_back(std::move(back));
}

} // namespace qm
