#pragma once

#include <compare>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

/// A file's place. It keeps the bytes it was given, by which the file is opened, less any trailing "/"; it compares
/// equal across Unicode's normal forms. Purely textual: nothing here touches the disk.
class Path {
public:
    Path() = default;
    explicit Path(std::string_view text);

    const std::string& string() const { return text; }
    const char* c_str() const { return text.c_str(); }
    bool empty() const { return text.empty(); }
    bool isAbsolute() const { return text.starts_with('/'); }

    /// Appends one or more components; a leading "/" in them doesn't start over.
    Path operator/(std::string_view components) const;
    Path parent() const;
    /// The last component.
    std::string name() const;
    /// The last component without, and the text after, its last dot. A leading or trailing dot marks no extension.
    std::string stem() const;
    std::string extension() const;
    std::vector<std::string> components() const;
    /// Without ".", ".." and doubled slashes.
    Path standardized() const;
    /// Whether this is the folder or lies below it.
    bool isWithin(const Path& folder) const;

    bool operator==(const Path& other) const;
    std::weak_ordering operator<=>(const Path& other) const;

private:
    std::string text;
};

} // namespace qm
