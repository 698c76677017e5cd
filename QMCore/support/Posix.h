#pragma once

#include <string>

/// Error numbers as macOS has them. The host layer translates the local system's into these.
namespace qm::posix {

inline constexpr int notPermitted = 1; ///< The privacy refusal; a host without one reports EACCES as this.
inline constexpr int noSuchFile = 2;
inline constexpr int inputOutput = 5;
inline constexpr int permissionDenied = 13;
inline constexpr int fileExists = 17;
inline constexpr int crossDevice = 18;
inline constexpr int notAFolder = 20;
inline constexpr int isAFolder = 21;
inline constexpr int invalidArgument = 22;
inline constexpr int noSpace = 28;
inline constexpr int readOnlyVolume = 30;
inline constexpr int brokenPipe = 32;
inline constexpr int wouldBlock = 35;
inline constexpr int connectionReset = 54;
inline constexpr int timedOut = 60;
inline constexpr int connectionRefused = 61;
inline constexpr int quotaExceeded = 69;

/// The system's sentence for an error number, such as "No such file or directory".
std::string words(int number);

} // namespace qm::posix
