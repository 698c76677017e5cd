#pragma once

#include "QMCore/support/Lifetime.h"

#include <algorithm>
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
        std::erase_if(entries, [](const auto& entry) { return !*entry; });
        const auto& entry = entries.emplace_back(std::make_shared<Callback>(std::move(callback)));
        return Subscription([entry] { *entry = nullptr; });
    }

    void notify(Arguments... arguments) const {
        // Copies, since a callback may change the list and cancel itself.
        for (const auto& entry : std::vector(entries))
            if (const Callback callback = *entry)
                callback(arguments...);
    }

    bool empty() const {
        return std::ranges::none_of(entries, [](const auto& entry) { return *entry != nullptr; });
    }

private:
    std::vector<std::shared_ptr<Callback>> entries;
};

} // namespace qm
