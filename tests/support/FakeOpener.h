#pragma once

#include "QMHost/Opener.h"

#include <optional>
#include <string>
#include <vector>

namespace qm::testing {

/// Notes what it is handed, and touches no file.
class FakeOpener : public host::Opener {
public:
    std::vector<Path> opened;
    std::vector<Path> revealed;
    std::vector<std::string> addresses;
    std::vector<Path> trashed;
    /// While set, the trash refuses.
    std::optional<Error> trashError;

    void open(const Path& path) override { opened.push_back(path); }
    void reveal(const Path& path) override { revealed.push_back(path); }
    void openAddress(std::string_view address) override { addresses.emplace_back(address); }
    Result<> moveToTrash(const Path& path) override {
        if (trashError)
            return failWith(*trashError);
        trashed.push_back(path);
        return {};
    }
};

} // namespace qm::testing
