#pragma once

#include "QMCore/support/Lifetime.h"

#include <functional>
#include <memory>
#include <vector>

namespace qm {

/// Callbacks told of an event in the order they were added. They may subscribe and cancel while being told.
/// Belongs to one queue.
template <class... Arguments>
class Observers {
public:
    using Callback = std::function<void(Arguments...)>;

    Subscription add(Callback callback) {
        std::erase_if(entries, [](const auto& entry) { return entry.expired(); });
        auto owned = std::make_shared<Callback>(std::move(callback));
        entries.push_back(owned);
        return Subscription([owned] {});
    }

    void notify(Arguments... arguments) const {
        for (const auto& entry : std::vector(entries))
            if (const auto callback = entry.lock())
                (*callback)(arguments...);
    }

    bool empty() const {
        for (const auto& entry : entries)
            if (!entry.expired())
                return false;
        return true;
    }

private:
    std::vector<std::weak_ptr<Callback>> entries;
};

} // namespace qm
