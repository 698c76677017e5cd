#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// Where macOS's privacy protection refuses a file, and everything we say about it.
namespace qm::MovieAccess {

enum class Place { removableVolume, networkVolume, desktop, documents, downloads, other };

/// The switch in System Settings that covers the place; `other` has none.
std::optional<std::string_view> switchName(Place place);
std::string_view noun(Place place);

inline constexpr std::string_view menuAction = "Allow in System Settings…";
inline constexpr std::string_view settingsURL =
    "x-apple.systempreferences:com.apple.preference.security?Privacy_FilesAndFolders";
/// The notice's width in points, and its longest line in characters.
inline constexpr double width = 500;
inline constexpr std::int64_t longestLine = 68;

bool refused(std::optional<int> openErrno);
Place place(std::string_view path, std::string_view home, std::optional<bool> volumeIsLocal);

std::string statusLine(Place place);
std::string menuNote(Place place);
/// One per distinct switch, in order.
std::vector<std::string> menuNotes(const std::vector<Place>& places);
std::string noticeTitle(Place place);
std::string noticeDetail(Place place);
std::string sendsLine(std::string_view editor, Place place);
std::string logLine(Place place);

} // namespace qm::MovieAccess
