#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

/// Recognises RX, and reads its major version from the names that carry one.
namespace qm::RXEdition {

/// In RX's preferences: the session-data folder that the user chose.
inline constexpr std::string_view sessionDataKey = "Option/SessionDataFolder";

bool isEditor(std::string_view bundleID);
std::optional<std::int64_t> versionOfBundleID(std::string_view bundleID);
std::optional<std::int64_t> versionOfPreferencesDomain(std::string_view domain);
/// Of a folder's name, not its path.
std::optional<std::int64_t> versionOfSessionDataFolder(std::string_view name);
std::optional<std::int64_t> versionOfAppName(std::string_view name);

/// "RX 10 Audio Editor Session Data"
std::string sessionDataFolderName(std::int64_t version);

/// The Connect folder that the session-data setting leads to; absent when the setting is empty, relative or names
/// the usual folder.
std::optional<std::string> customConnectFolder(const std::optional<std::string>& sessionData, std::string_view usual,
                                               std::string_view home);

} // namespace qm::RXEdition
