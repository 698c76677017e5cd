#pragma once

#include "QMCore/support/Result.h"

#include <cerrno>

namespace qm::host {

/// This system's error number as macOS's. A refused permission becomes the privacy refusal, which is the one kind
/// of refusal that the user is told how to lift.
int posixNumber(int nativeNumber);

tl::unexpected<Error> systemFailure(int nativeNumber = errno);

/// Makes a system call again for as long as a signal interrupts it.
template <class Call>
auto uninterrupted(Call call) {
    auto result = call();
    while (result < 0 && errno == EINTR)
        result = call();
    return result;
}

} // namespace qm::host
