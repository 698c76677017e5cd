#pragma once

#include "QMCore/support/Lifetime.h"
#include "QMHost/Places.h"
#include "QMHost/portable/Descriptor.h"

#include <functional>
#include <optional>

namespace qm::host {

/// As on macOS, opening an application that runs already reaches the running process; a copy of it in another folder
/// is an application of its own. The claim ends with the process, however that ends.
class SingleInstance {
public:
    /// Absent when another process runs this bundle, and has been told. `onReopen` is called on the main thread.
    static Result<std::optional<SingleInstance>> claim(const Path& bundle, const Places& places,
                                                       std::function<void()> onReopen);

private:
    SingleInstance(Subscription reopening, Descriptor lock) : reopening(std::move(reopening)), lock(std::move(lock)) {}

    Subscription reopening;
    Descriptor lock;
};

} // namespace qm::host
