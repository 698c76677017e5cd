#pragma once

#include "QMCore/support/Path.h"
#include "QMHost/Places.h"
#include "QMHost/ProcessLauncher.h"
#include "QMHost/portable/Descriptor.h"

#include <string_view>

namespace qm::host {

struct PeerSocket {
    /// It never blocks.
    Descriptor descriptor;
    /// The listener's, as the kernel vouches for it.
    ProcessID pid = 0;
};

/// The folder in which this user's peers announce themselves.
class PeerFolder {
public:
    static Path location(const Places& places);
    /// Makes it when it is missing, and refuses a link or a folder that anyone else owns or can reach.
    static Result<PeerFolder> open(const Places& places);

    /// A short name for the very folder that was checked, good while this lives and in this process only.
    Path path() const;
    /// Never waits, even for a peer that hangs. Fails with `connectionRefused` when nobody listens any more.
    Result<PeerSocket> connect(std::string_view socketName) const;

private:
    explicit PeerFolder(Descriptor folder) : folder(std::move(folder)) {}

    Descriptor folder;
};

} // namespace qm::host
