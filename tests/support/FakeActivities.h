#pragma once

#include "QMHost/ProcessActivities.h"

#include <list>

namespace qm::testing {

class FakeActivities : public host::ProcessActivities {
public:
    /// The reasons of the activities that are held, oldest first.
    std::list<std::string> held;

    Subscription beginLatencyCritical(std::string reason) override {
        return Subscription([this, entry = held.insert(held.end(), std::move(reason))] { held.erase(entry); });
    }
};

} // namespace qm::testing
