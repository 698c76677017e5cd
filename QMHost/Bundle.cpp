/*
 * Loads the property list once in at(), so that text() and the accessors built on it look keys up
 * in memory, without going back to the disk.
 */
#include "QMHost/Bundle.h"

#include "QMHost/PropertyList.h"

namespace qm::host {

Bundle Bundle::at(const Path& path, const FileSystem& files) {
    return {path, PropertyList::read(path / "Contents/Info.plist", files).value_or(PropertyDictionary())};
}

std::optional<std::string> Bundle::text(std::string_view key) const {
    const auto found = info.find(key);
    const auto* text = found == info.end() ? nullptr : std::get_if<std::string>(&found->second);
    return text && !text->empty() ? std::optional(*text) : std::nullopt;
}

} // namespace qm::host
