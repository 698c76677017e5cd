#pragma once

#include "QMCore/support/Lifetime.h"
#include "QMCore/support/Result.h"

#include <functional>
#include <initializer_list>

namespace qm::host {

/// Takes over these signals, and calls the handler on the main thread for each that arrives. Signals wait for Qt's
/// event loop. Once the subscription is cancelled they have their default effect again.
Result<Subscription> watchSignals(std::initializer_list<int> numbers, std::function<void()> handler);

} // namespace qm::host
