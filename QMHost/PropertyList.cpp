/*
 * Reads and edits property lists through libplist, whose C handles sit in owning pointers so that
 * every return frees them. Parsing copies the top dictionary's entries into PropertyValues, where
 * nested lists, dictionaries and dates shrink to a description. Editing therefore doesn't start
 * from those values: it changes the parsed tree itself and writes that out, so the other keys lose
 * nothing.
 */
#include "QMHost/PropertyList.h"

#include "QMCore/support/Variant.h"

#include <fmt/core.h>
#include <plist/plist.h>

#include <cstdlib>
#include <limits>
#include <memory>

namespace qm::host::PropertyList {
namespace {

using Node = std::unique_ptr<void, decltype(&plist_free)>;
template <class T>
using Allocated = std::unique_ptr<T, decltype(&std::free)>;

Result<Node> topDictionary(std::string_view bytes) {
    plist_t parsed = nullptr;
    // The length parameter has 32 bits, and a cast would cut longer input short. Such input isn't
    // parsed, and the null node then fails the dictionary check below.
    if (bytes.size() <= std::numeric_limits<std::uint32_t>::max())
        plist_from_memory(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &parsed);
    Node top(parsed, plist_free);
    if (plist_get_node_type(top.get()) != PLIST_DICT)
        return fail("The data isn't a property list with a dictionary at its top.");
    return top;
}

template <class T>
T scalar(plist_t node, void (*get)(plist_t, T*)) {
    // Starts at zero, or null for a pointer, so a getter that writes nothing still leaves a
    // defined value.
    T value{};
    get(node, &value);
    return value;
}

std::string contents(plist_t node, const char* (*get)(plist_t, std::uint64_t*)) {
    std::uint64_t size = 0;
    const char* bytes = get(node, &size);
    // The bytes belong to the node, so they are copied; the explicit size keeps zero bytes inside
    // data.
    return bytes ? std::string(bytes, size) : std::string();
}

PropertyValue valueOf(plist_t node) {
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN:
        return scalar(node, plist_get_bool_val) != 0;
    case PLIST_UINT:
        // Integers arrive as unsigned 64 bits and are read as signed: 2^64 - 1 becomes -1.
        return static_cast<std::int64_t>(scalar(node, plist_get_uint_val));
    case PLIST_REAL:
        return scalar(node, plist_get_real_val);
    case PLIST_STRING:
        return contents(node, plist_get_string_ptr);
    case PLIST_DATA:
        return PropertyData{contents(node, plist_get_data_ptr)};
    case PLIST_ARRAY:
        return OtherProperty{fmt::format("a list of {}", plist_array_get_size(node))};
    case PLIST_DICT:
        return OtherProperty{fmt::format("a dictionary of {}", plist_dict_get_size(node))};
    case PLIST_DATE:
        return OtherProperty{"a date"};
    default:
        return OtherProperty{"an unknown value"};
    }
}

// The node belongs to the caller until plist_dict_set_item puts it into a dictionary, which frees
// it along with itself.
plist_t newNode(const PropertyValue& value) {
    return match(
        value, [](bool flag) { return plist_new_bool(flag ? 1 : 0); },
        [](std::int64_t number) { return plist_new_uint(static_cast<std::uint64_t>(number)); },
        [](double number) { return plist_new_real(number); },
        [](const std::string& text) { return plist_new_string(text.c_str()); },
        [](const PropertyData& data) { return plist_new_data(data.bytes.data(), data.bytes.size()); },
        [](const OtherProperty& other) { return plist_new_string(other.description.c_str()); });
}

} // namespace

Result<PropertyDictionary> parse(std::string_view bytes) {
    const auto top = topDictionary(bytes);
    if (!top)
        return failWith(top.error());
    const Allocated<void> position(scalar(top->get(), plist_dict_new_iter), std::free);
    PropertyDictionary dictionary;
    while (true) {
        char* name = nullptr;
        plist_t node = nullptr;
        plist_dict_next_item(top->get(), position.get(), &name, &node);
        const Allocated<char> key(name, std::free);
        // The name is a copy to be freed at each step, while the node stays the tree's own and
        // must not be. Both are null after the last entry, which ends the loop.
        if (!key || !node)
            return dictionary;
        dictionary.insert_or_assign(key.get(), valueOf(node));
    }
}

Result<PropertyDictionary> read(const Path& path, const FileSystem& files) {
    return files.read(path).and_then(parse);
}

Result<std::string> edited(std::string_view bytes, std::string_view key, const std::optional<PropertyValue>& value) {
    // Empty input would fail to parse, so it gets a fresh dictionary instead.
    const auto top = bytes.empty() ? Node(plist_new_dict(), plist_free) : topDictionary(bytes);
    if (!top)
        return failWith(top.error());
    const std::string name(key);
    if (value)
        plist_dict_set_item(top->get(), name.c_str(), newNode(*value));
    else
        plist_dict_remove_item(top->get(), name.c_str());

    char* written = nullptr;
    std::uint32_t size = 0;
    plist_to_xml(top->get(), &written, &size);
    const Allocated<char> xml(written, std::free);
    // Still null when libplist could produce no XML.
    if (!xml)
        return fail("The property list couldn't be written.");
    return std::string(xml.get(), size);
}

Path preferencesFile(const Path& home, std::string_view domain) {
    return home / "Library/Preferences" / fmt::format("{}.plist", domain);
}

} // namespace qm::host::PropertyList
