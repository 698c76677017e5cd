/*
 * Finds Video Sync's MIDI inputs by display name and sends short messages to them. refresh()
 * connects to them without the lock and swaps the finished map in under it, so that senders are
 * held up only briefly.
 */
#include "QMPlatform/video/VideoSyncPorts.h"

#include "QMCore/support/Collections.h"
#include "QMCore/support/RawValue.h"

namespace qm {

std::string_view rawValue(VideoSyncPort port) {
    return rowOf(std::array{"Video Sync MTC In (virtual)", "Video Sync MMC In (virtual)"}, port);
}

VideoSyncPorts::VideoSyncPorts(host::MidiSystem& midi)
    : client(midi.makeClient("Quillmar", "Quillmar to Video Sync")) {}

bool VideoSyncPorts::refresh() {
    decltype(found) outputs;
    for (const host::MidiDestination& destination : client->destinations()) {
        const auto port = fromRawValue(allVideoSyncPorts, destination.displayName);
        // Of several destinations with the same name, the first that connects is kept.
        if (!port || outputs.contains(*port))
            continue;
        if (auto output = client->connect(destination))
            outputs.emplace(*port, std::move(output));
    }
    {
        const std::lock_guard guard(lock);
        // The old outputs are let go when refresh() returns, after the lock has been released.
        found.swap(outputs);
    }
    return present();
}

bool VideoSyncPorts::present() const {
    const std::lock_guard guard(lock);
    return found.size() == allVideoSyncPorts.size();
}

bool VideoSyncPorts::send(std::string_view bytes, VideoSyncPort port) {
    constexpr std::size_t longestMessage = 64;
    std::unique_lock guard(lock);
    const auto output = lookUp(found, port);
    guard.unlock();
    return output && !bytes.empty() && bytes.size() <= longestMessage && (*output)->send(bytes);
}

} // namespace qm
