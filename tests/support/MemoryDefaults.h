/*
 * Holds defaults in a dictionary in memory, guarded by a mutex. Both edits go through one helper,
 * which changes the dictionary under the lock and then notifies without it, so an observer can
 * read or set values itself.
 */
#pragma once

#include "QMCore/support/Collections.h"
#include "QMCore/support/Observers.h"
#include "QMCore/support/UserDefaults.h"

#include <mutex>

namespace qm::testing {

/// Tells its observers inside the call that changes a value.
class MemoryDefaults final : public UserDefaults {
public:
    std::optional<PropertyValue> value(std::string_view key) const override {
        const std::lock_guard lock(mutex);
        return lookUp(values, key);
    }

    void set(std::string_view key, PropertyValue value) override {
        change([&] { values.insert_or_assign(std::string(key), std::move(value)); });
    }

    void remove(std::string_view key) override {
        // Observers are told even if the key was absent.
        change([&] { values.erase(std::string(key)); });
    }

    Subscription onChange(std::function<void()> observer) override { return observers.add(std::move(observer)); }

private:
    template <class Edit>
    void change(Edit edit) {
        {
            const std::lock_guard lock(mutex);
            // Runs before the call returns, which lets the edits capture their arguments by
            // reference.
            edit();
        }
        observers.notify();
    }

    mutable std::mutex mutex;
    PropertyDictionary values;
    Observers<> observers;
};

} // namespace qm::testing
