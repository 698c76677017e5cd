#include "QMHost/linux/ExchangePaths.h"

#include "QMHost/portable/SystemError.h"

#include <fcntl.h>

#include <cstdio>

namespace qm::host {

Result<> exchangePaths(const Path& first, const Path& second) {
    if (renameat2(AT_FDCWD, first.c_str(), AT_FDCWD, second.c_str(), RENAME_EXCHANGE) != 0)
        return systemFailure();
    return {};
}

} // namespace qm::host
