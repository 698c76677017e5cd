/*
 * Closes descriptors, writes to them in full and opens pipes, with failures returned as results.
 */
#include "QMHost/portable/Descriptor.h"

#include "QMHost/portable/SystemError.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>

namespace qm::host {

void Descriptor::close() {
    if (number >= 0)
        ::close(std::exchange(number, -1));
}

Result<> Descriptor::writeAll(std::string_view bytes) const {
    while (!bytes.empty()) {
        // A write may take only part of the bytes, as on a pipe, so the rest goes round again.
        const ssize_t written = uninterrupted([&] { return write(number, bytes.data(), bytes.size()); });
        if (written < 0)
            return systemFailure();
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return {};
}

Result<Pipe> Pipe::open() {
    std::array<int, 2> ends{};
    if (pipe2(ends.data(), O_CLOEXEC) != 0)
        return systemFailure();
    return Pipe{Descriptor(ends[0]), Descriptor(ends[1])};
}

} // namespace qm::host
