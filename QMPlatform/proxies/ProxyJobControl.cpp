/*
 * Thins a maker's progress to changes of whole percent for the main queue, and ends its job when
 * the disk runs low.
 */
#include "QMPlatform/proxies/ProxyJobControl.h"

#include "QMCore/proxies/ProxyCache.h"
#include "QMCore/support/Numbers.h"
#include "QMPlatform/proxies/ProxyFolderCheck.h"

#include <utility>

namespace qm {

void ProxyJobControl::stop() {
    stopRequested = true;
    if (process)
        process->terminate();
}

void ProxyJobControl::report(std::optional<double> fraction) {
    const std::int64_t percent = saturatingInt(100 * fraction.value_or(0));
    if (std::exchange(lastPercent, percent) == percent)
        return;
    // The exchange lets one stop be posted; shouldStop() turns true here at once, while `process`
    // is left to the main queue.
    if (percent % 2 == 0 && ProxyFolderCheck::freeBytes(services.files, folder, services.home) < ProxyCache::reserve &&
        !lowOnRoom.exchange(true))
        services.scheduler.main().post([job = shared_from_this()] { job->stop(); });
    services.scheduler.main().post([onProgress = onProgress, fraction] { onProgress(fraction); });
}

} // namespace qm
