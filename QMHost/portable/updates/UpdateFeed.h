#pragma once

#include "QMCore/support/Result.h"
#include "QMHost/Updater.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qm::host {

struct Release {
    /// An archive is held in memory until its signature has been checked.
    static constexpr std::int64_t greatestLength = 1 << 30;

    UpdateItem item;
    /// The zip of the application's bundle, its length in bytes, and the Ed25519 signature of those in base64.
    std::string url;
    std::int64_t length = 0;
    std::string signature;
};

/// The list of releases that docs/updates.md describes.
namespace UpdateFeed {

/// The release with the highest build; absent when the feed lists none.
Result<std::optional<Release>> newest(std::string_view feed);

/// Builds are whole numbers parted by full stops. Any other text is neither newer nor older than anything.
bool isNewer(std::string_view build, std::string_view than);

} // namespace UpdateFeed

} // namespace qm::host
