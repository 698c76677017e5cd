#pragma once

#include "QMCore/support/Result.h"
#include "QMCore/support/UserDefaults.h"
#include "QMHost/FileSystem.h"

#include <string>
#include <string_view>

/// Property lists whose top is a dictionary.
namespace qm::host::PropertyList {

/// XML or binary.
Result<PropertyDictionary> parse(std::string_view bytes);
Result<PropertyDictionary> read(const Path& path, const FileSystem& files);

/// The XML of the list `bytes` (empty for a new one) with one key set, or removed when `value` is absent. All other
/// keys stay as they are, whatever they hold.
Result<std::string> edited(std::string_view bytes, std::string_view key, const std::optional<PropertyValue>& value);

/// Where the application with this bundle identifier keeps its preferences.
Path preferencesFile(const Path& home, std::string_view domain);

} // namespace qm::host::PropertyList
