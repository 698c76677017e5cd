/*
 * Gives the English sentence for an error number, using a fixed table keyed by the numbers in the
 * header and some plain ones. A number without an entry still gets a text that names it, so
 * callers have something to log in either case.
 */
#include "QMCore/support/Posix.h"

#include "QMCore/support/Collections.h"

#include <fmt/core.h>

#include <map>

namespace qm::posix {

std::string words(int number) {
    // Built once, on the first call, and only read after that. The keys are this program's own
    // numbering and not the local errno macros, whose values differ between systems, so a number
    // must be translated before it is looked up. Keys must be distinct, since the map keeps just
    // one entry for equal keys.
    static const std::map<int, const char*> sentences{
        {notPermitted, "Operation not permitted"},
        {noSuchFile, "No such file or directory"},
        {4, "Interrupted system call"},
        {inputOutput, "Input/output error"},
        {6, "Device not configured"},
        {8, "Exec format error"},
        {9, "Bad file descriptor"},
        {12, "Cannot allocate memory"},
        {permissionDenied, "Permission denied"},
        {16, "Resource busy"},
        {fileExists, "File exists"},
        {crossDevice, "Cross-device link"},
        {19, "Operation not supported by device"},
        {notAFolder, "Not a directory"},
        {isAFolder, "Is a directory"},
        {invalidArgument, "Invalid argument"},
        {24, "Too many open files"},
        {27, "File too large"},
        {noSpace, "No space left on device"},
        {29, "Illegal seek"},
        {readOnlyVolume, "Read-only file system"},
        {brokenPipe, "Broken pipe"},
        {wouldBlock, "Resource temporarily unavailable"},
        {45, "Operation not supported"},
        {47, "Address family not supported by protocol family"},
        {48, "Address already in use"},
        {49, "Can't assign requested address"},
        {50, "Network is down"},
        {51, "Network is unreachable"},
        {53, "Software caused connection abort"},
        {connectionReset, "Connection reset by peer"},
        {57, "Socket is not connected"},
        {timedOut, "Operation timed out"},
        {connectionRefused, "Connection refused"},
        {62, "Too many levels of symbolic links"},
        {63, "File name too long"},
        {64, "Host is down"},
        {65, "No route to host"},
        {66, "Directory not empty"},
        {quotaExceeded, "Disc quota exceeded"},
        {70, "Stale NFS file handle"},
    };
    const auto sentence = lookUp(sentences, number);
    // Number 2 gives "No such file or directory"; 7 has no entry and gives "Unknown error: 7".
    return sentence ? *sentence : fmt::format("Unknown error: {}", number);
}

} // namespace qm::posix
