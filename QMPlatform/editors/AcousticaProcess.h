#pragma once

#include "QMHost/FileSystem.h"
#include "QMHost/Places.h"
#include "QMHost/SystemInfo.h"
#include "QMHost/Workspace.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>

/// What can be learnt of a running Acoustica without Accessibility. Any thread may ask.
namespace qm::AcousticaProcess {

std::optional<host::RunningApplication> running(const host::Workspace& workspace);
/// The one that its settings name, or else the usual one.
Path temporaryFolder(const host::FileSystem& files, const host::Places& places);
/// How far the process has got in each of its open files that `keep` accepts: the furthest of its descriptors.
std::map<Path, std::int64_t> offsets(const host::SystemInfo& system, host::ProcessID pid,
                                     const std::function<bool(const Path&)>& keep);
/// How much it has read of Pro Tools' messages; absent while it has no link file open.
std::optional<std::int64_t> linkBytes(const host::SystemInfo& system, host::ProcessID pid);

} // namespace qm::AcousticaProcess
