#pragma once

#include "QMHost/FileSystem.h"
#include "standins/editor/Editor.h"
#include "standins/editor/Transfer.h"

#include <optional>
#include <string>
#include <vector>

namespace qm::standin {

/// The files that Pro Tools and RX leave in RX's Connect folder. Each appears whole, under its final name.
class RXConnectFolder {
public:
    RXConnectFolder(host::FileSystem& files, Path folder) : files(files), folder(std::move(folder)) {}

    const Path& path() const { return folder; }

    /// A captured file and a load copy per tab; what an earlier, longer send left is removed.
    Result<> receive(const std::vector<Document>& tabs);
    Result<> sendBack(const std::vector<Document>& tabs);
    /// Removes every transfer file.
    Result<> clear() { return keepOnly({}); }

    /// The form of the ready file that RX writes as it loads a tab; absent for none.
    std::optional<Clip::Container> loadCopy = Clip::Container::rf64;

    Path capturedFile(const Document& tab) const { return file(tab, "captured"); }

private:
    Path file(const Document& tab, std::string_view kind) const;
    Result<> keepOnly(const std::vector<Transfer>& transfers);

    host::FileSystem& files;
    Path folder;
};

} // namespace qm::standin
