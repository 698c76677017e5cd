/*
 * Hands out picture blocks and gets them back through the deleter of their pixels. A block comes
 * from the free list or, when that is empty, from a new region, and its deleter puts the region on
 * the list again. The pool and each deleter share the list, so pixels may outlive the pool.
 */
#include "QMHost/portable/media/PictureMemory.h"

#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstdint>
#include <cstdlib>

namespace qm::host {

struct PictureMemory::Region {
    SharedMemory memory;
    std::uint8_t* data = nullptr;

    /// Shared where the system allows, else private. A segment passes no descriptor to the screen's server, and is
    /// marked for removal at once, so that none outlives the process.
    explicit Region(std::size_t size) : memory{shmget(IPC_PRIVATE, size, IPC_CREAT | 0600), size} {
        if (memory.segment >= 0) {
            // Attached before it is marked: a segment that nothing has attached goes as soon as it
            // is marked, while this one lasts until its last detach.
            void* attached = shmat(memory.segment, nullptr, 0);
            shmctl(memory.segment, IPC_RMID, nullptr);
            // It fails with the address -1.
            const bool failed = reinterpret_cast<std::intptr_t>(attached) == -1;
            data = failed ? nullptr : static_cast<std::uint8_t*>(attached);
        }
        if (!data) {
            // By this -1 the destructor picks `free` over `shmdt`, and take() leaves the block's
            // `memory` null.
            memory.segment = -1;
            data = static_cast<std::uint8_t*>(std::malloc(size));
        }
    }
    ~Region() {
        if (memory.segment < 0)
            std::free(data);
        else
            shmdt(data);
    }
    Region(const Region&) = delete;
    Region& operator=(const Region&) = delete;
};

PictureMemory::PictureMemory(std::size_t size) : size(size) {}

PictureMemory::Block PictureMemory::take() {
    std::shared_ptr<Region> region;
    {
        const std::scoped_lock lock(free->mutex);
        if (!free->regions.empty()) {
            region = std::move(free->regions.back());
            free->regions.pop_back();
        }
    }
    if (!region)
        region = std::make_shared<Region>(size);
    if (!region->data)
        return {};
    std::shared_ptr<std::uint8_t> pixels(region->data, [free = free, region](std::uint8_t*) mutable {
        const std::scoped_lock lock(free->mutex);
        free->regions.push_back(std::move(region));
    });
    // Owns the whole region while pointing at its member, so the segment stays attached as long as
    // this lives.
    std::shared_ptr<const SharedMemory> memory =
        region->memory.segment >= 0 ? std::shared_ptr<const SharedMemory>(region, &region->memory) : nullptr;
    return {std::move(pixels), std::move(memory)};
}

} // namespace qm::host
