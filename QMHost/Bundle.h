#pragma once

#include "QMCore/support/Path.h"
#include "QMCore/support/UserDefaults.h"
#include "QMHost/FileSystem.h"

#include <optional>
#include <string>
#include <string_view>

namespace qm::host {

/// An application's folder and what its Contents/Info.plist says: ours or another application's.
struct Bundle {
    Path path;
    PropertyDictionary info;

    /// `info` is empty when the property list can't be read.
    static Bundle at(const Path& path, const FileSystem& files);

    /// Absent when the key is missing, holds no text or an empty one.
    std::optional<std::string> text(std::string_view key) const;
    std::optional<std::string> identifier() const { return text("CFBundleIdentifier"); }
    std::optional<std::string> shortVersion() const { return text("CFBundleShortVersionString"); }
    std::optional<std::string> buildVersion() const { return text("CFBundleVersion"); }
    Path executable() const { return path / "Contents/MacOS" / text("CFBundleExecutable").value_or(path.stem()); }
    Path resource(std::string_view name) const { return path / "Contents/Resources" / name; }
};

} // namespace qm::host
