#pragma once

#include "QMCore/support/Path.h"
#include "QMCore/support/Result.h"
#include "QMHost/Places.h"
#include "QMHost/linux/peers/ElementSource.h"

#include <cstdint>
#include <memory>
#include <string>

namespace qm::host {

struct Identity {
    std::string bundleID;
    std::string name;
    Path bundlePath = {};
};

/// Makes this process a running application for as long as it lives, and answers Accessibility messages from a tree
/// on the Qt main thread. See docs/peer-protocol.md.
class PeerServer {
public:
    /// The tree must outlive the server.
    static Result<std::unique_ptr<PeerServer>> announce(const Identity& identity, ElementSource& tree,
                                                        const Places& places);
    virtual ~PeerServer() = default;

    /// How many messages it has answered.
    virtual std::int64_t messages() const = 0;
};

} // namespace qm::host
