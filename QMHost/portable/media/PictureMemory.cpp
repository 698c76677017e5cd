#include "QMHost/portable/media/PictureMemory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>

namespace qm::host {

struct PictureMemory::Region {
    SharedMemory memory;
    std::uint8_t* data = nullptr;

    /// Shared where the system allows, else private.
    explicit Region(std::size_t size) : memory{memfd_create("Quillmar picture", MFD_CLOEXEC), size} {
        if (memory.file >= 0 && ftruncate(memory.file, static_cast<off_t>(size)) == 0) {
            void* mapped = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, memory.file, 0);
            data = mapped == MAP_FAILED ? nullptr : static_cast<std::uint8_t*>(mapped);
        }
        if (!data) {
            closeFile();
            data = static_cast<std::uint8_t*>(std::malloc(size));
        }
    }
    ~Region() {
        if (memory.file < 0)
            std::free(data);
        else
            munmap(data, memory.size);
        closeFile();
    }
    Region(const Region&) = delete;
    Region& operator=(const Region&) = delete;

    void closeFile() {
        if (memory.file >= 0)
            close(memory.file);
        memory.file = -1;
    }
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
    std::shared_ptr<const SharedMemory> memory =
        region->memory.file >= 0 ? std::shared_ptr<const SharedMemory>(region, &region->memory) : nullptr;
    return {std::move(pixels), std::move(memory)};
}

} // namespace qm::host
