#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

/// With Pro Tools' "Link Track and Edit Selection" off, the selected tracks needn't be the ones that were sent.
/// `link` is that option, absent when it wasn't read.
namespace qm::LinkTrackNotice {

inline constexpr std::string_view title = "Link Track and Edit Selection is off in Pro Tools";
inline constexpr std::string_view detail = "Turn it on in Pro Tools' Options menu, then send again.";
inline constexpr std::string_view status = "Send seen, a Pro Tools option was off (see below)";
inline constexpr std::string_view menuNote =
    "Send not placed: Link Track and Edit Selection was off in Pro Tools. Turn it on in Pro Tools' Options menu (it "
    "isn't Link Timeline and Edit Selection), then send again.";
inline constexpr double seconds = 30;
inline constexpr double width = 420;

constexpr bool applies(std::optional<bool> link, bool mapped) {
    return link == false && !mapped;
}

constexpr bool appliesAtRead(std::optional<bool> link, std::int64_t clipsRead) {
    return link == false && clipsRead == 0;
}

inline std::string logWords(std::optional<bool> link) {
    return std::string("Link Track and Edit Selection ") + (!link ? "not read" : *link ? "on" : "off");
}

} // namespace qm::LinkTrackNotice
