/*
 * Turns a refused read into a `Place` and words that place for each surface: status line, menu,
 * notice and log. `place` sorts a path by its volume or home folder, and the text builders take
 * the result, drawing on `switchName` and `noun` so that their wording agrees. No state is kept
 * between calls.
 */
#include "QMCore/session/MovieAccess.h"

#include "QMCore/support/Posix.h"
#include "QMCore/support/Text.h"
#include "QMCore/support/Unicode.h"

#include <fmt/core.h>

#include <set>

namespace qm::MovieAccess {

std::optional<std::string_view> switchName(Place place) {
    switch (place) {
    case Place::removableVolume:
        return "Removable Volumes";
    case Place::networkVolume:
        return "Network Volumes";
    case Place::desktop:
        return "Desktop Folder";
    case Place::documents:
        return "Documents Folder";
    case Place::downloads:
        return "Downloads Folder";
    case Place::other:
        break;
    }
    return std::nullopt;
}

std::string_view noun(Place place) {
    return place == Place::removableVolume || place == Place::networkVolume ? "drive" : "folder";
}

// An absent errno compares unequal to a plain value, so a file without a recorded error counts as
// not refused, as does an error of another kind.
bool refused(std::optional<int> openErrno) {
    return openErrno == posix::notPermitted;
}

// Volumes are tested before the home folders, and a volume whose locality is unknown counts as
// removable.
Place place(std::string_view path, std::string_view home, std::optional<bool> volumeIsLocal) {
    if (path.starts_with("/Volumes/"))
        return volumeIsLocal.value_or(true) ? Place::removableVolume : Place::networkVolume;
    const auto isIn = [&](std::string_view folder) {
        // Both sides are normalised, since an accented letter may be stored composed or
        // decomposed. The closing slash makes the match a whole folder name: with home
        // "/Users/ana", "/Users/ana/Desktop/cut.mov" matches "Desktop" while "/Users/ana/Desktop
        // Old/cut.mov" doesn't.
        return nfc(path).starts_with(fmt::format("{}/{}/", nfc(withoutSuffix(home, "/")), folder));
    };
    if (isIn("Desktop"))
        return Place::desktop;
    if (isIn("Documents"))
        return Place::documents;
    return isIn("Downloads") ? Place::downloads : Place::other;
}

std::string statusLine(Place place) {
    return fmt::format("Picture not prepared: macOS isn't allowing the movie's {}", noun(place));
}

std::string menuNote(Place place) {
    const auto name = switchName(place);
    return fmt::format(
        "In System Settings → Privacy & Security → Files and Folders, {}. Then quit Quillmar and open it again.",
        name ? fmt::format("turn on {} for Quillmar", *name) : "allow Quillmar");
}

std::vector<std::string> menuNotes(const std::vector<Place>& places) {
    std::set<Place> said;
    std::vector<std::string> notes;
    // `insert` reports true only for a place not met before, so three movies in desktop, documents
    // and desktop give two notes, desktop first.
    for (const Place place : places)
        if (said.insert(place).second)
            notes.push_back(menuNote(place));
    return notes;
}

std::string noticeTitle(Place place) {
    return fmt::format("macOS is blocking the movie's {}", noun(place));
}

std::string noticeDetail(Place place) {
    const auto name = switchName(place);
    return name ? fmt::format("Turn on {} for Quillmar. The menu shows where.", *name)
                : "Allow Quillmar to read it. The menu shows where.";
}

std::string sendsLine(std::string_view editor, Place place) {
    return fmt::format("{0}'s sends can't be seen: macOS isn't allowing the {1} {0} keeps them on", editor,
                       noun(place));
}

std::string logLine(Place place) {
    return fmt::format("MOVIE · macOS refuses the read (Operation not permitted) · {} isn't allowed for Quillmar · "
                       "said in the menu and a notice · no proxy is tried until it is allowed",
                       switchName(place).value_or("Files and Folders"));
}

} // namespace qm::MovieAccess
