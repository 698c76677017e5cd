/*
 * Translates native error numbers into macOS's and makes errors of them. systemFailure looks up
 * the words by the translated number, so that words and number agree.
 */
#include "QMHost/portable/SystemError.h"

#include "QMCore/support/Collections.h"
#include "QMCore/support/Posix.h"

#include <map>

namespace qm::host {

// On Linux, for instance, ENOTCONN is 107 and becomes 57 by the table, EPERM is 1 and stays so,
// and EPROTO, 71, is unlisted and above ERANGE, so it becomes the input/output error.
int posixNumber(int nativeNumber) {
    static const std::map<int, int> renumbered{
        {EACCES, posix::notPermitted},
        {EDEADLK, 11},
        {EAGAIN, posix::wouldBlock},
        {EINPROGRESS, 36},
        {ENOTSUP, 45},
        {EAFNOSUPPORT, 47},
        {EADDRINUSE, 48},
        {EADDRNOTAVAIL, 49},
        {ENETDOWN, 50},
        {ENETUNREACH, 51},
        {ECONNABORTED, 53},
        {ECONNRESET, posix::connectionReset},
        {ENOTCONN, 57},
        {ETIMEDOUT, posix::timedOut},
        {ECONNREFUSED, posix::connectionRefused},
        {ELOOP, 62},
        {ENAMETOOLONG, 63},
        {EHOSTDOWN, 64},
        {EHOSTUNREACH, 65},
        {ENOTEMPTY, 66},
        {EDQUOT, posix::quotaExceeded},
        {ESTALE, 70},
    };
    // Every Unix agrees on the numbers up to ERANGE; beyond it, an unlisted one would mean something else.
    return lookUp(renumbered, nativeNumber).value_or(nativeNumber <= ERANGE ? nativeNumber : posix::inputOutput);
}

tl::unexpected<Error> systemFailure(int nativeNumber) {
    const int number = posixNumber(nativeNumber);
    return fail(posix::words(number), number);
}

} // namespace qm::host
