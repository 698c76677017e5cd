#pragma once

#include "QMCore/support/Date.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

/// Written to disk before Pro Tools' video window is closed, so that this run or a later one can put it back.
struct SwapRestoreNote {
    enum class Action { pressVideo, nothing, cannotRead };

    Date createdAt;
    bool videoWasOpen = false;
    /// The window's x, y, width and height, when it was found.
    std::optional<std::vector<double>> frame = std::nullopt;
    /// We had opened the window for a send, so it is ours to reopen only while that send lasts. A note without it is
    /// of a window that the user had open.
    bool openedForSend = false;

    /// From and to the file's JSON.
    static std::optional<SwapRestoreNote> decode(std::string_view data);
    std::string encoded() const;

    /// `videoTickedNow` is the state of Window → Video, absent when Pro Tools' menu can't be read.
    Action restoreAction(std::optional<bool> videoTickedNow) const;

    bool operator==(const SwapRestoreNote&) const = default;
};

} // namespace qm
