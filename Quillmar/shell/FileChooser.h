#pragma once

#include "QMCore/support/Path.h"

#include <optional>
#include <string>
#include <vector>

namespace qm {

/// A modal window for choosing one file or folder that exists.
struct FileChooser {
    enum class Kind { file, folder };

    Kind kind = Kind::file;
    std::string title;
    /// Shown above the listing.
    std::string message = {};
    /// The confirming button's title.
    std::string prompt = "Choose";
    /// The files on offer: what they are called, and their extensions without the dot. With none, all are.
    std::string typeName = {};
    std::vector<std::string> extensions = {};
    /// The folder that it opens on.
    std::optional<Path> start = std::nullopt;

    /// Absent when it is cancelled. The main queue runs meanwhile.
    std::optional<Path> run() const;
};

} // namespace qm
