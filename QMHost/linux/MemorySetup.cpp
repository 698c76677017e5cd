#include "QMHost/linux/MemorySetup.h"

#include <malloc.h>

namespace qm::host {

// Left alone, the C library raises both limits to fit the largest block that was ever freed, and each thread that has
// worked on a proxy then leaves its frames' memory behind for good.
void setUpMemory() {
    constexpr int megabyte = 1 << 20;
    mallopt(M_MMAP_THRESHOLD, megabyte / 2);
    mallopt(M_TRIM_THRESHOLD, megabyte);
}

} // namespace qm::host
