/*
 * Packs a folder into a zip file, and unpacks a zip held in memory, with the same libarchive loop:
 * read a header, adjust the entry, copy it. zip reads from the disk and writes an archive, unzip
 * does the reverse, and copyEntry serves both. unzip checks each entry, moves it under the folder
 * and replaces its permissions before copying it. Both stop at the first failure and leave what
 * they have written so far.
 */
#include "QMHost/portable/ZipArchiver.h"

#include "QMCore/support/Text.h"
#include "QMHost/portable/SystemError.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <clocale>
#include <filesystem>
#include <memory>

namespace qm::host {
namespace {

using Handle = std::unique_ptr<archive, int (*)(archive*)>;

/// libarchive takes names to be in the locale's encoding, and ours are UTF-8 whatever the user's locale is.
class Utf8Names {
public:
    Utf8Names() = default;
    Utf8Names(const Utf8Names&) = delete;
    Utf8Names& operator=(const Utf8Names&) = delete;
    ~Utf8Names() {
        // The thread must leave the locale before it is freed.
        uselocale(before);
        if (utf8)
            freelocale(utf8);
    }

private:
    locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
    // Changes the locale of this thread alone. Were newlocale to fail, a null here would change
    // nothing and just return the current locale. It must be declared after utf8, which it uses.
    locale_t before = uselocale(utf8);
};

tl::unexpected<Error> failure(const Handle& handle) {
    const char* words = archive_error_string(handle.get());
    const int number = archive_errno(handle.get());
    // libarchive also has errors without a system number, and those go without one here.
    return fail(words ? words : "the archive is damaged",
                number > 0 ? std::optional(posixNumber(number)) : std::nullopt);
}

/// Writes the entry that was just read, with its contents, and takes their size off the allowance.
Result<> copyEntry(archive_entry* entry, const Handle& from, const Handle& to, std::int64_t& allowance) {
    // Worse results are lower numbers, so a mere warning passes.
    if (archive_write_header(to.get(), entry) < ARCHIVE_WARN)
        return failure(to);
    std::string buffer(1 << 16, '\0');
    // Folders and links have no contents to copy.
    while (archive_entry_filetype(entry) == AE_IFREG) {
        const la_ssize_t count = archive_read_data(from.get(), buffer.data(), buffer.size());
        if (count == 0)
            break;
        if (count < 0)
            return failure(from);
        // Counted as the bytes come out, not by the size that the entry claims, and before they
        // are written. With 100,000 left, a file of 150,000 read in pieces of 65,536 leaves 34,464
        // after the first piece and fails on the second.
        allowance -= count;
        if (allowance < 0)
            return fail("the archive holds too much");
        if (archive_write_data(to.get(), buffer.data(), static_cast<std::size_t>(count)) < 0)
            return failure(to);
    }
    if (archive_write_finish_entry(to.get()) < ARCHIVE_WARN)
        return failure(to);
    return {};
}

/// Relative, and without "..". Links must be so too: then no chain of them can climb out either.
bool leadsDown(const char* text) {
    const Path path(text ? text : "");
    // Compares whole components: "a/../b" is refused, while "a..b/c" passes. A missing name counts
    // as empty and is refused.
    return !path.empty() && !path.isAbsolute() && std::ranges::count(split(path.string(), "/"), "..") == 0;
}

bool isHarmless(archive_entry* entry) {
    if (!leadsDown(archive_entry_pathname(entry)) || archive_entry_hardlink(entry))
        return false;
    const auto kind = archive_entry_filetype(entry);
    // Devices, pipes and other special kinds are refused as well.
    return kind == AE_IFLNK ? leadsDown(archive_entry_symlink(entry)) : kind == AE_IFREG || kind == AE_IFDIR;
}

/// Nothing is set-user-ID or writable by others, and all of it can be removed again.
mode_t plainPermissions(archive_entry* entry) {
    // Folders always get the execute bit, without which they couldn't be entered. A file of 4755
    // becomes 0755, and one of 0600 becomes 0644.
    const bool runs = archive_entry_filetype(entry) != AE_IFREG || (archive_entry_perm(entry) & S_IXUSR) != 0;
    return runs ? 0755 : 0644;
}

} // namespace

Result<> ZipArchiver::zip(const Path& folder, const Path& archive) {
    const Utf8Names names;
    const Handle disk(archive_read_disk_new(), archive_read_free);
    archive_read_disk_set_behavior(disk.get(), ARCHIVE_READDISK_NO_XATTR | ARCHIVE_READDISK_NO_ACL |
                                                   ARCHIVE_READDISK_NO_FFLAGS | ARCHIVE_READDISK_NO_SPARSE);
    if (archive_read_disk_open(disk.get(), folder.c_str()) != ARCHIVE_OK)
        return failure(disk);
    const Handle packed(archive_write_new(), archive_write_free);
    archive_write_set_format_zip(packed.get());
    if (archive_write_open_filename(packed.get(), archive.c_str()) != ARCHIVE_OK)
        return failure(packed);

    // Packing has no limit of its own, but copyEntry wants one to count down.
    std::int64_t allowance = INT64_MAX;
    archive_entry* entry = nullptr;
    for (int status = 0; (status = archive_read_next_header(disk.get(), &entry)) != ARCHIVE_EOF;) {
        if (status < ARCHIVE_WARN)
            return failure(disk);
        // The disk reader enters a folder only when told to; without this the archive would hold
        // the top folder alone.
        archive_read_disk_descend(disk.get());
        // Names start at the folder itself: in /tmp/Set, the file /tmp/Set/a.txt is stored as
        // Set/a.txt.
        const std::string name = folder.name() + withoutPrefix(archive_entry_pathname(entry), folder.string());
        archive_entry_copy_pathname(entry, name.c_str());
        if (auto copied = copyEntry(entry, disk, packed, allowance); !copied)
            return copied;
    }
    // Closing writes the zip's directory, without which the file is incomplete. Left to the
    // handle's destructor, a failure would go unnoticed.
    if (archive_write_close(packed.get()) != ARCHIVE_OK)
        return failure(packed);
    return {};
}

Result<> ZipArchiver::unzip(std::string_view archive, const Path& folder, std::int64_t byteLimit) {
    // Writing through a link is refused anywhere in the path, so the folder's own must hold none.
    std::error_code fault;
    const Path root(std::filesystem::canonical(folder.string(), fault).string());
    if (fault)
        return systemFailure(fault.value());

    const Utf8Names names;
    const Handle packed(archive_read_new(), archive_read_free);
    // The seekable reader uses the directory at the zip's end, which records the file modes and so
    // tells links from files.
    archive_read_support_format_zip_seekable(packed.get());
    if (archive_read_open_memory(packed.get(), archive.data(), archive.size()) != ARCHIVE_OK)
        return failure(packed);
    const Handle disk(archive_write_disk_new(), archive_write_free);
    archive_write_disk_set_options(disk.get(), ARCHIVE_EXTRACT_TIME | ARCHIVE_EXTRACT_PERM |
                                                   ARCHIVE_EXTRACT_SECURE_SYMLINKS | ARCHIVE_EXTRACT_SECURE_NODOTDOT);

    archive_entry* entry = nullptr;
    for (int status = 0; (status = archive_read_next_header(packed.get(), &entry)) != ARCHIVE_EOF;) {
        if (status != ARCHIVE_OK)
            return failure(packed);
        if (!isHarmless(entry))
            return fail("the archive holds something that doesn't stay inside it");
        // Must follow isHarmless, which would refuse the absolute path made here.
        archive_entry_copy_pathname(entry, (root / archive_entry_pathname(entry)).c_str());
        archive_entry_set_perm(entry, plainPermissions(entry));
        // byteLimit is lowered with each entry, so it bounds the whole archive and not one file.
        if (auto copied = copyEntry(entry, packed, disk, byteLimit); !copied)
            return copied;
    }
    // Closing also sets the folders' times and permissions that libarchive put off until their
    // contents were written.
    if (archive_write_close(disk.get()) != ARCHIVE_OK)
        return failure(disk);
    return {};
}

} // namespace qm::host
