#pragma once

#include "QMCore/support/Posix.h"
#include "QMHost/portable/PosixFileSystem.h"

#include <atomic>
#include <map>

namespace qm::testing {

/// The real file system with faults that don't depend on who runs the tests, or on how full the disk is. The folders
/// are set before another thread uses it.
class FaultyFiles final : public host::PosixFileSystem {
public:
    using PosixFileSystem::writeAtomically;

    /// What every volume has free.
    std::atomic<std::int64_t> free = 500'000'000'000;
    /// Making or changing anything in these folders, or opening and listing it, fails with the error number.
    std::map<Path, int> unwritable;
    std::map<Path, int> unreadable;
    /// Likewise for so much as looking at it.
    std::map<Path, int> unreachable;
    /// How many listings have ended, well or badly.
    mutable std::atomic<int> listings = 0;

    Result<std::int64_t> freeBytes(const Path&) const override { return free.load(); }

    Result<host::FileAttributes> attributes(const Path& path) const override {
        return allowed(unreachable, path).and_then([&] { return PosixFileSystem::attributes(path); });
    }
    Result<std::vector<std::string>> names(const Path& folder) const override {
        auto found = allowed(unreadable, folder).and_then([&] { return PosixFileSystem::names(folder); });
        ++listings;
        return found;
    }
    Result<std::unique_ptr<host::ReadableFile>> openForReading(const Path& path) const override {
        return allowed(unreadable, path).and_then([&] { return PosixFileSystem::openForReading(path); });
    }
    Result<std::unique_ptr<host::WritableFile>> openForWriting(const Path& path, Existing existing) override {
        return allowed(unwritable, path).and_then([&] { return PosixFileSystem::openForWriting(path, existing); });
    }
    Result<> writeAtomically(const Path& path, std::string_view bytes, Access access) override {
        return allowed(unwritable, path).and_then([&] {
            return PosixFileSystem::writeAtomically(path, bytes, access);
        });
    }
    Result<> makeFolder(const Path& path, Access access) override {
        return allowed(unwritable, path).and_then([&] { return PosixFileSystem::makeFolder(path, access); });
    }
    Result<> move(const Path& from, const Path& to) override {
        return allowed(unwritable, to).and_then([&] { return PosixFileSystem::move(from, to); });
    }
    Result<> copy(const Path& from, const Path& to) override {
        return allowed(unwritable, to).and_then([&] { return PosixFileSystem::copy(from, to); });
    }

private:
    static Result<> allowed(const std::map<Path, int>& faults, const Path& path) {
        for (const auto& [folder, number] : faults)
            if (path.isWithin(folder))
                return fail(posix::words(number), number);
        return {};
    }
};

} // namespace qm::testing
