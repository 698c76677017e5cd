/*
 * Verifies a downloaded archive, unpacks it beside the running bundle and later exchanges the two.
 * prepare() and install() share nothing but the staging folder on disk, where install() looks the
 * new bundle up again. discard() removes that folder whole, so calls that use it mustn't overlap.
 */
#include "QMHost/portable/updates/UpdateInstaller.h"

#include <fmt/core.h>
#include <sodium.h>

#include <array>

namespace qm::host {
namespace {

// 4 GiB, shifted in 64 bits because the result doesn't fit in 32.
constexpr std::int64_t greatestUnpackedSize = std::int64_t{4} << 30;

template <std::size_t size>
std::optional<std::array<unsigned char, size>> fromBase64(std::string_view text) {
    std::array<unsigned char, size> bytes{};
    std::size_t count = 0;
    // Spaces and line breaks in the text are skipped. With no end pointer given, libsodium refuses
    // text left over after the base64, and the count refuses a value that is too short.
    const int status = sodium_base642bin(bytes.data(), size, text.data(), text.size(), " \r\n", &count, nullptr,
                                         sodium_base64_VARIANT_ORIGINAL);
    return status == 0 && count == size ? std::optional(bytes) : std::nullopt;
}

bool isSigned(std::string_view bytes, std::string_view signatureText, std::string_view keyText) {
    const auto signature = fromBase64<crypto_sign_ed25519_BYTES>(signatureText);
    const auto key = fromBase64<crypto_sign_ed25519_PUBLICKEYBYTES>(keyText);
    // sodium_init() returns 1 when it has already run, so only a negative result is a failure.
    return signature && key && sodium_init() >= 0 &&
           crypto_sign_ed25519_verify_detached(signature->data(), reinterpret_cast<const unsigned char*>(bytes.data()),
                                               bytes.size(), key->data()) == 0;
}

Path stagingFolder(const Bundle& bundle) {
    // Quillmar.app gets .Quillmar.app.update. The name depends on the bundle's path alone, so a
    // later run finds what an earlier one left.
    return bundle.path.parent() / fmt::format(".{}.update", bundle.path.name());
}

/// The user may have renamed the running bundle, so the archive's goes by any name.
Result<Path> onlyEntry(const Path& folder, const FileSystem& files) {
    return files.names(folder).and_then([&](const std::vector<std::string>& names) -> Result<Path> {
        if (names.size() != 1)
            return fail("the archive doesn't hold exactly one application");
        return folder / names.front();
    });
}

/// Nobody signs the feed, so only the signed bundle itself can tell that it isn't an old release under a new number.
Result<> checkBundle(const Bundle& unpacked, const Release& release, const Bundle& running, const FileSystem& files) {
    // Two absent identifiers would compare equal, so an absent one is refused first.
    if (!unpacked.identifier() || unpacked.identifier() != running.identifier())
        return fail("the archive holds another application");
    // Compared as text: a bundle that says 2 doesn't match an announced 2.0.
    if (unpacked.buildVersion() != release.item.version)
        return fail("the archive holds another version than the one announced");
    const Result<FileAttributes> program = files.attributes(unpacked.executable());
    if (!program || !program->isFile() || !program->executable)
        return fail("the application in the archive can't be run");
    return {};
}

UpdateError cannotInstall(const Error& cause) {
    return {UpdateError::cannotInstall,
            fmt::format("The application can't be replaced where it is: {}.", cause.description)};
}

} // namespace

bool UpdateInstaller::canInstall() const {
    // The staging folder is made in the parent, so that has to be writable as well as the bundle.
    return files.isWritable(bundle.path) && files.isWritable(bundle.path.parent());
}

Result<void, UpdateError> UpdateInstaller::prepare(const Release& release, std::string_view archive) const {
    // The signature covers the archive's bytes as they came, so it is checked before any of them
    // are unpacked.
    if (!isSigned(archive, release.signature, bundle.text(publicKeyName).value_or("")))
        return failWith(UpdateError{UpdateError::badSignature, "The update isn't signed by the application's makers."});

    discard();
    const Path folder = stagingFolder(bundle);
    if (const Result<> made = files.makeFolder(folder, FileSystem::Access::ownerOnly); !made)
        return failWith(cannotInstall(made.error()));
    const Result<> unpacked =
        archiver.unzip(archive, folder, greatestUnpackedSize)
            .and_then([&] { return onlyEntry(folder, files); })
            .and_then([&](const Path& path) { return checkBundle(Bundle::at(path, files), release, bundle, files); });
    if (unpacked)
        return {};
    discard();
    return failWith(UpdateError{UpdateError::badArchive,
                                fmt::format("The update can't be used: {}.", unpacked.error().description)});
}

Result<void, UpdateError> UpdateInstaller::install() const {
    const Result<> exchanged = onlyEntry(stagingFolder(bundle), files).and_then([&](const Path& prepared) -> Result<> {
        // A newer one may have been put in place by hand while this one ran.
        const std::string installed = Bundle::at(bundle.path, files).buildVersion().value_or("");
        // Both builds are read from disk now. If 6 was prepared and 7 has since been put in place,
        // 7 stays.
        if (!UpdateFeed::isNewer(Bundle::at(prepared, files).buildVersion().value_or(""), installed))
            return fail("it has been moved or replaced since it was opened");
        return exchange(prepared, bundle.path);
    });
    // After an exchange the folder holds the old application, and after a failure the unused new
    // one; either way it goes.
    discard();
    return exchanged.map_error(cannotInstall);
}

void UpdateInstaller::discard() const {
    files.removeTree(stagingFolder(bundle));
}

} // namespace qm::host
