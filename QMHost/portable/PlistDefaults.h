#pragma once

#include "QMCore/support/UserDefaults.h"
#include "QMHost/FileSystem.h"
#include "QMHost/FolderWatcher.h"
#include "QMHost/Scheduler.h"

#include <map>
#include <memory>
#include <mutex>
#include <tuple>

namespace qm::host {

/// User defaults in a property list that only its owner can read. Every change is written at once and atomically;
/// one that can't be (a full disk) still holds in memory and is tried again. Edits from outside are noticed and kept.
/// A file that can't be read is set aside, never overwritten.
class PlistDefaults final : public UserDefaults {
public:
    PlistDefaults(Path file, FileSystem& files, FolderWatcher& watcher, Scheduler& scheduler);

    std::optional<PropertyValue> value(std::string_view key) const override;
    void set(std::string_view key, PropertyValue value) override;
    void remove(std::string_view key) override;
    Subscription onChange(std::function<void()> observer) override;

    /// Tries again to write what couldn't be written.
    void synchronize();

private:
    /// The file as last seen. While it is damaged, `bytes` and `values` are those of the last sound one.
    struct Stored {
        std::optional<std::tuple<std::uint64_t, std::int64_t, Date>> stamp;
        std::string bytes;
        PropertyDictionary values;
        bool damaged = false;
    };

    void change(std::string_view key, std::optional<PropertyValue> value);
    void refresh() const;
    void save();
    Result<> write();
    Result<> setAside();

    const Path file;
    FileSystem& files;
    FolderWatcher& watcher;
    /// Doesn't own the queue: it ends the watches' hold on it with this object.
    const std::shared_ptr<TaskQueue> mainQueue;
    mutable std::mutex mutex;
    mutable Stored stored;
    std::map<std::string, std::optional<PropertyValue>, std::less<>> unsaved;
    Timer retry;
};

} // namespace qm::host
