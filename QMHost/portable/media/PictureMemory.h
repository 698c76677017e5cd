#pragma once

#include "QMHost/Player.h"

#include <mutex>
#include <vector>

namespace qm::host {

/// Blocks of one size for pictures, which the screen's server can map and so read without a copy of ours. A block comes
/// back for another picture once the last copy of its pixels has gone. Any thread may take blocks.
class PictureMemory {
public:
    struct Block {
        /// Null when there is no memory left.
        std::shared_ptr<std::uint8_t> pixels;
        /// Null where memory can't be shared; the pixels are then private.
        std::shared_ptr<const SharedMemory> memory;
    };

    explicit PictureMemory(std::size_t size);

    Block take();

private:
    struct Region;
    struct Free {
        std::mutex mutex;
        std::vector<std::shared_ptr<Region>> regions;
    };

    std::size_t size;
    std::shared_ptr<Free> free = std::make_shared<Free>();
};

} // namespace qm::host
