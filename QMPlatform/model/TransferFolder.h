#pragma once

#include "QMCore/model/ConnectEvent.h"
#include "QMCore/rx/ConnectEntry.h"
#include "QMCore/support/Path.h"
#include "QMHost/FileSystem.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

/// What the send watchers read of the editors' transfer folders.
namespace qm::TransferFolder {

struct Listing {
    /// Empty when the folder can't be listed.
    std::vector<ConnectEntry> entries;
    /// The system's privacy protection refuses the folder.
    bool refused = false;
};

/// The regular files whose names pass the test; no others are looked at.
Listing list(const host::FileSystem& files, const Path& folder, const std::function<bool(const std::string&)>& wanted);
/// Absent unless a regular file is there.
std::optional<ConnectEntry> entry(const host::FileSystem& files, const Path& file);

/// The first four bytes; absent when there are fewer, or they can't be read.
std::optional<std::string> head(const host::FileSystem& files, const Path& file);

enum class LeadingSilence { skip, measure };

/// Absent while the file can't be read as a WAV file.
std::optional<TabAudio> audio(const host::FileSystem& files, const Path& file, std::int64_t tab,
                              LeadingSilence silence);

} // namespace qm::TransferFolder
