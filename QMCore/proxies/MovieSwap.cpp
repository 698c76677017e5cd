/*
 * Carries a swap from movieChanged() through proxyReady() or failed() to seekDone(), which clears
 * it; without `pending` the later calls do nothing.
 */
#include "QMCore/proxies/MovieSwap.h"

#include <fmt/core.h>

namespace qm {

// Replaces the whole state, so a second change drops the first one's failure and `loaded`.
bool MovieSwap::movieChanged(const std::optional<std::string>& name, bool inUse) {
    if (!inUse || !name)
        return false;
    *this = {.pending = name};
    return true;
}

MovieSwap::Step MovieSwap::proxyReady(const Path& proxy, const std::optional<Path>& inPlayer) {
    // After a failure a proxy is ignored until movieChanged() starts afresh.
    if (!pending || failure)
        return Step::nothing;
    loaded = true;
    return inPlayer == proxy ? Step::seek : Step::load;
}

void MovieSwap::failed(const std::string& why) {
    if (!pending)
        return;
    failure = why;
    loaded = false;
}

bool MovieSwap::seekDone(bool mapped) {
    if (!pending || !loaded || !mapped)
        return false;
    *this = {};
    return true;
}

std::optional<std::string> MovieSwap::notice() const {
    if (!pending)
        return std::nullopt;
    if (failure)
        return fmt::format("The new movie on your video track ({}) couldn't be prepared: {}", *pending, *failure);
    return fmt::format("Preparing the new movie on your video track ({})…", *pending);
}

} // namespace qm
