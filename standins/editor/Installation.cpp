#include "standins/editor/Installation.h"

#include "QMHost/PropertyList.h"

namespace qm::standin {

// Applies the values one by one to the text in memory and writes once at the end, so a value that
// fails leaves the file as it was. A failed read starts from an empty text.
Result<> storeProperties(host::FileSystem& files, const Path& file, const PropertyDictionary& values) {
    std::string list = files.read(file).value_or("");
    for (const auto& [key, value] : values) {
        auto edited = host::PropertyList::edited(list, key, value);
        if (!edited)
            return failWith(edited.error());
        list = std::move(*edited);
    }
    return files.makeFolders(file.parent()).and_then([&] { return files.writeAtomically(file, list); });
}

Result<Identity> installBundle(host::FileSystem& files, const Path& home, Identity identity,
                               const std::string& version) {
    // The path is set first because the Info.plist goes inside it; the identity is returned only
    // once that is written.
    identity.bundlePath = home / "Applications" / (identity.name + ".app");
    const PropertyDictionary info{{"CFBundleIdentifier", identity.bundleID},
                                  {"CFBundleName", identity.name},
                                  {"CFBundleShortVersionString", version}};
    return storeProperties(files, identity.bundlePath / "Contents/Info.plist", info).map([&] { return identity; });
}

} // namespace qm::standin
