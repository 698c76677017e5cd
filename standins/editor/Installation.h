#pragma once

#include "QMCore/support/UserDefaults.h"
#include "QMHost/FileSystem.h"
#include "standins/common/StandIn.h"

#include <string>

namespace qm::standin {

/// Lays the values over a property list's own, making the file and its folder when they are missing.
Result<> storeProperties(host::FileSystem& files, const Path& file, const PropertyDictionary& values);

/// Makes "Applications/NAME.app" in the home folder, and gives the identity of the application there.
Result<Identity> installBundle(host::FileSystem& files, const Path& home, Identity identity,
                               const std::string& version);

} // namespace qm::standin
