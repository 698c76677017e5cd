/*
 * Builds what an update test needs: a zip in memory, the entries of a small application bundle,
 * and a feed whose releases are signed with a fresh key. A test would zip the entries, have a
 * Publisher sign the resulting bytes, and wrap the release in a feed.
 */
#include "tests/support/Releases.h"

#include "QMHost/PropertyList.h"
#include "tests/support/Must.h"

#include <archive.h>
#include <archive_entry.h>
#include <fmt/core.h>
#include <sodium.h>

namespace qm::testing {
namespace {

std::string base64(const std::vector<unsigned char>& bytes) {
    // The length includes the closing zero: 32 bytes become 44 characters and need 45. The
    // returned pointer is read up to that zero.
    std::vector<char> text(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL));
    return sodium_bin2base64(text.data(), text.size(), bytes.data(), bytes.size(), sodium_base64_VARIANT_ORIGINAL);
}

void add(archive* zip, const ZipEntry& entry) {
    const bool link = entry.kind == ZipEntry::Kind::link;
    archive_entry* header = archive_entry_new();
    archive_entry_set_pathname(header, entry.path.c_str());
    archive_entry_set_filetype(header, link ? AE_IFLNK : AE_IFREG);
    // Links get 0755 as programs do; only plain files get 0644.
    archive_entry_set_perm(header, entry.kind == ZipEntry::Kind::file ? 0644 : 0755);
    if (link)
        archive_entry_set_symlink(header, entry.contents.c_str());
    else
        archive_entry_set_size(header, std::ssize(entry.contents));
    // The size has to be set by now, since the header goes out before the data.
    archive_write_header(zip, header);
    if (!link)
        archive_write_data(zip, entry.contents.data(), entry.contents.size());
    archive_entry_free(header);
}

} // namespace

std::string zipOf(const std::vector<ZipEntry>& entries) {
    // The whole archive, headers and directory included, has to fit in these 65,536 bytes.
    std::string bytes(1 << 16, '\0');
    std::size_t used = 0;
    archive* zip = archive_write_new();
    archive_write_set_format_zip(zip);
    archive_write_open_memory(zip, bytes.data(), bytes.size(), &used);
    for (const ZipEntry& entry : entries)
        add(zip, entry);
    // Freeing also closes the archive, which writes the zip's central directory, so `used` is
    // final only after this.
    archive_write_free(zip);
    return bytes.substr(0, used);
}

std::vector<ZipEntry> bundleEntries(std::string_view build, std::string_view identifier) {
    std::string info = must(host::PropertyList::edited("", "CFBundleIdentifier", std::string(identifier)));
    info = must(host::PropertyList::edited(info, "CFBundleVersion", std::string(build)));
    return {{"Quillmar.app/Contents/Info.plist", info},
            {"Quillmar.app/Contents/MacOS/Quillmar", "#!/bin/sh\n: > \"$HOME/relaunched\"\n", ZipEntry::Kind::program}};
}

Publisher::Publisher() : secretKey(crypto_sign_SECRETKEYBYTES) {
    std::vector<unsigned char> key(crypto_sign_PUBLICKEYBYTES);
    // sodium_init returns 1 when the library is already set up, so a second Publisher is fine;
    // only a negative result is a failure.
    if (sodium_init() < 0 || crypto_sign_keypair(key.data(), secretKey.data()) != 0)
        throw std::runtime_error("no key could be made");
    publicKey_ = base64(key);
}

Json Publisher::release(std::string_view build, std::string_view url, std::string_view archive) const {
    std::vector<unsigned char> signature(crypto_sign_BYTES);
    // Signs the archive's bytes alone, so they must be exactly those that the url serves. No
    // length is asked for, as a detached signature has a fixed size.
    crypto_sign_detached(signature.data(), nullptr, reinterpret_cast<const unsigned char*>(archive.data()),
                         archive.size(), secretKey.data());
    return Json::object({{"version", fmt::format("1.{}", build)},
                         {"build", build},
                         {"url", url},
                         {"length", archive.size()},
                         {"signature", base64(signature)},
                         {"notes", "• The picture follows sooner after a send.\n• Proxies take less room."}});
}

std::string Publisher::feed(Json::Array releases) {
    return Json::object({{"releases", std::move(releases)}}).dump();
}

} // namespace qm::testing
