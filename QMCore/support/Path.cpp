/*
 * Builds, splits and compares file paths as text. The constructor drops trailing slashes, and the
 * methods that make a new path go through it, so they can leave a slash at the end for it to
 * remove. Comparison and containment work on normalized copies, while the stored bytes stay as
 * given.
 */
#include "QMCore/support/Path.h"

#include "QMCore/support/Text.h"
#include "QMCore/support/Unicode.h"

namespace qm {
namespace {

std::size_t extensionDot(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    // ".profile" and "name." have no extension, and "a.tar.gz" splits at its last dot. With npos,
    // stem() takes the whole name.
    return dot == 0 || dot == name.size() - 1 ? std::string_view::npos : dot;
}

} // namespace

Path::Path(std::string_view text) {
    // The size test keeps the root: "//" shrinks to "/" and not to nothing.
    while (text.size() > 1 && text.ends_with('/'))
        text.remove_suffix(1);
    this->text = text;
}

Path Path::operator/(std::string_view components) const {
    if (empty())
        return Path(components);
    while (components.starts_with('/'))
        components.remove_prefix(1);
    // Removing the slash first matters for the root, where "/" and "a" must give "/a".
    return Path(withoutSuffix(text, "/").append("/").append(components));
}

Path Path::parent() const {
    const std::size_t slash = text.rfind('/');
    // The slash is kept in the cut so that the parent of "/a" is "/"; for "/a/b" the constructor
    // trims "/a/" to "/a".
    return slash == std::string::npos ? Path() : Path(std::string_view(text).substr(0, slash + 1));
}

std::string Path::name() const {
    return text == "/" ? text : text.substr(text.rfind('/') + 1);
}

std::string Path::stem() const {
    const std::string last = name();
    return last.substr(0, extensionDot(last));
}

std::string Path::extension() const {
    const std::string last = name();
    const std::size_t dot = extensionDot(last);
    return dot == std::string::npos ? "" : last.substr(dot + 1);
}

std::vector<std::string> Path::components() const {
    return splitDroppingEmpty(text, "/");
}

Path Path::standardized() const {
    std::vector<std::string> kept;
    for (std::string& component : components()) {
        const bool up = component == "..";
        // A ".." removes the component before it unless that is itself a kept "..". With none to
        // remove, it is dropped in an absolute path and kept in a relative one: "/../b" gives
        // "/b", "a/../../b" gives "../b".
        if (up && !kept.empty() && kept.back() != "..")
            kept.pop_back();
        else if (component != "." && !(up && isAbsolute()))
            kept.push_back(std::move(component));
    }
    return Path((isAbsolute() ? "/" : "") + join(kept, "/"));
}

bool Path::isWithin(const Path& folder) const {
    if (folder.text == "/")
        return isAbsolute();
    // The added slashes make the match end at a component, so "/ab" isn't within "/a". The root is
    // handled above because it would become "//" here.
    return !folder.empty() && (nfc(text) + '/').starts_with(nfc(folder.text) + '/');
}

bool Path::operator==(const Path& other) const {
    return sameText(text, other.text);
}

std::weak_ordering Path::operator<=>(const Path& other) const {
    return nfc(text) <=> nfc(other.text);
}

} // namespace qm
