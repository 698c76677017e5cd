#pragma once

#include "QMCore/support/Path.h"
#include "QMCore/support/Result.h"

#include <string_view>

namespace qm::host {

/// Hands things to the user's file manager, browser and mail program. Nothing waits for them.
class Opener {
public:
    /// The address of the place where the user allows Accessibility.
    static constexpr std::string_view accessibilityPane =
        "x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility";

    virtual ~Opener() = default;

    /// A file or folder, in the application for it.
    virtual void open(const Path& path) = 0;
    /// Shows the file in its folder.
    virtual void reveal(const Path& path) = 0;
    /// A web, mail or system-settings address.
    virtual void openAddress(std::string_view address) = 0;
    virtual Result<> moveToTrash(const Path& path) = 0;
};

} // namespace qm::host
