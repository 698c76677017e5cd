#include "QMHost/portable/PlistDefaults.h"

#include "QMCore/support/Collections.h"
#include "QMCore/support/Posix.h"
#include "QMHost/PropertyList.h"
#include "QMHost/portable/SystemClock.h"

#include <fmt/core.h>

namespace qm::host {
namespace {

constexpr double retrySeconds = 2;
/// The coarsest steps that file times take: a kernel's tick, or a drive's two seconds.
constexpr double timesGrain = 2;

/// A file may have been written again within the same step of its times, and kept them, until that step is past.
/// The times are the kernel's wall clock, so they are held against that.
bool timesAreSettled(Date modified) {
    return modified.since1970 < SystemClock().now().since1970 - timesGrain;
}

} // namespace

PlistDefaults::PlistDefaults(Path file, FileSystem& files, FolderWatcher& watcher, Scheduler& scheduler)
    : file(std::move(file)), files(files), watcher(watcher), mainQueue(&scheduler.main(), [](TaskQueue*) {}) {}

std::optional<PropertyValue> PlistDefaults::value(std::string_view key) const {
    const std::lock_guard lock(mutex);
    if (const auto waiting = unsaved.find(key); waiting != unsaved.end())
        return waiting->second;
    refresh();
    return lookUp(stored.values, key);
}

void PlistDefaults::set(std::string_view key, PropertyValue value) {
    change(key, std::move(value));
}

void PlistDefaults::remove(std::string_view key) {
    change(key, std::nullopt);
}

Subscription PlistDefaults::onChange(std::function<void()> observer) {
    files.makeFolders(file.parent());
    auto watch =
        watcher.watch(file.parent(), mainQueue, [observer = std::move(observer)](FolderChange) { observer(); });
    return watch ? std::move(*watch) : Subscription();
}

void PlistDefaults::synchronize() {
    const std::lock_guard lock(mutex);
    if (!unsaved.empty())
        save();
}

void PlistDefaults::change(std::string_view key, std::optional<PropertyValue> value) {
    if (value == this->value(key))
        return;
    const std::lock_guard lock(mutex);
    unsaved.insert_or_assign(std::string(key), std::move(value));
    save();
}

void PlistDefaults::refresh() const {
    const auto attributes = files.attributes(file);
    if (!attributes) {
        if (attributes.error().posix == posix::noSuchFile)
            stored = {};
        return;
    }
    const std::tuple stamp{attributes->fileNumber, attributes->size, attributes->modified};
    if (stored.stamp == stamp)
        return;
    auto bytes = files.read(file);
    auto values = bytes.and_then(PropertyList::parse);
    stored.damaged = !values;
    // A failed read, unlike bad contents, may pass, so it is tried again; so is a file whose times can't yet tell a
    // rewrite.
    stored.stamp = bytes && timesAreSettled(attributes->modified) ? std::optional(stamp) : std::nullopt;
    if (values) {
        stored.bytes = std::move(*bytes);
        stored.values = std::move(*values);
    }
}

void PlistDefaults::save() {
    if (write()) {
        unsaved.clear();
        retry.cancel();
    } else {
        retry = mainQueue->after(retrySeconds, [this] { synchronize(); });
    }
}

Result<> PlistDefaults::write() {
    refresh();
    Result<std::string> bytes = stored.bytes;
    for (const auto& [key, value] : unsaved)
        if (bytes)
            bytes = PropertyList::edited(*bytes, key, value);
    if (!bytes)
        return failWith(bytes.error());
    if (auto ready = stored.damaged ? setAside() : files.makeFolders(file.parent()); !ready)
        return ready;
    stored.stamp.reset();
    return files.writeAtomically(file, *bytes, FileSystem::Access::ownerOnly);
}

Result<> PlistDefaults::setAside() {
    Path aside(file.string() + ".unreadable");
    for (int number = 2; files.exists(aside); ++number)
        aside = Path(fmt::format("{}.unreadable-{}", file.string(), number));
    return files.move(file, aside);
}

} // namespace qm::host
