#pragma once

#include "QMCore/support/Json.h"
#include "QMHost/AccessibilityService.h"
#include "QMHost/Clock.h"
#include "QMHost/linux/peers/PeerFolder.h"

#include <string>
#include <vector>

namespace qm::host {

/// One connection to a peer, for one exchange at a time. Messages are numbered, so the channel outlives a time-out:
/// the late answer is passed over.
class PeerChannel {
public:
    PeerChannel(PeerSocket socket, const Clock& clock) : socket(std::move(socket)), clock(clock) {}

    ProcessID pid() const { return socket.pid; }
    /// Sends the messages in one go and gives each one's whole answer; null where none has come by that uptime, or the
    /// channel has broken.
    std::vector<Json> exchange(std::vector<Json> messages, double deadline);
    bool isBroken() const { return broken; }
    /// Asks the system, where isBroken() only knows of what an exchange has met.
    bool isClosed() const;

private:
    bool send(std::string_view bytes, double deadline);
    bool receive(double deadline);
    /// `answers` has a place for each of the latest messages.
    void takeAnswers(std::vector<Json>& answers);
    bool waitFor(short events, double deadline) const;

    PeerSocket socket;
    const Clock& clock;
    std::int64_t lastID = 0;
    std::string received;
    bool broken = false;
};

} // namespace qm::host
