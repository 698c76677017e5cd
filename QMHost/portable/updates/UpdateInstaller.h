#pragma once

#include "QMHost/Archiver.h"
#include "QMHost/Bundle.h"
#include "QMHost/FileSystem.h"
#include "QMHost/portable/updates/UpdateFeed.h"

#include <functional>

namespace qm::host {

/// Lays a new version down in a hidden folder beside the bundle, so on its volume, and later exchanges the two in one
/// step: at every moment there is one whole application. Any thread may use a copy of it; its calls block.
struct UpdateInstaller {
    /// The Info.plist key of the Ed25519 public key, in base64, under which releases are signed.
    static constexpr std::string_view publicKeyName = "QMUpdatePublicKey";

    FileSystem& files;
    Archiver& archiver;
    /// Gives each of two paths the other's contents, atomically.
    std::function<Result<>(const Path&, const Path&)> exchange;
    /// The running application's.
    Bundle bundle;

    bool canInstall() const;
    /// Unpacks the archive if its signature holds, and keeps it if it is that release of this application.
    Result<void, UpdateError> prepare(const Release& release, std::string_view archive) const;
    /// Puts what was prepared in the bundle's place.
    Result<void, UpdateError> install() const;
    void discard() const;
};

} // namespace qm::host
