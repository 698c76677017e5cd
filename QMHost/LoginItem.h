#pragma once

#include "QMCore/support/Result.h"

namespace qm::host {

/// Whether the system opens this application when the user logs in. Main queue only.
class LoginItem {
public:
    enum class Status {
        notRegistered,
        enabled,
        requiresApproval, ///< Registered, but switched off in the system's own settings.
        notFound          ///< The system can't tell.
    };

    virtual ~LoginItem() = default;

    /// Read afresh at each call.
    virtual Status status() const = 0;
    virtual Result<> add() = 0;
    virtual Result<> remove() = 0;
};

} // namespace qm::host
