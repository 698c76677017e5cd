#pragma once

#include "QMHost/Bundle.h"
#include "QMHost/SystemInfo.h"

#include <string>

/// This build and this machine, for the log.
namespace qm::BuildWords {

/// The build's number, or "dev".
std::string build(const host::Bundle& bundle);
/// "macOS 14.5.0 (23F79)", or the system that stands in for it.
std::string macOS(const host::MachineFacts& machine);
std::string buildLine(const host::Bundle& bundle, const host::MachineFacts& machine);
std::string buildShort(const host::Bundle& bundle, const host::MachineFacts& machine);

} // namespace qm::BuildWords
