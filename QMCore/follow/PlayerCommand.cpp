#include "QMCore/follow/PlayerCommand.h"

#include <array>

namespace qm {
namespace {

constexpr std::array<std::string_view, 7> reasonWords{"jump",   "play start", "jump while playing", "stop", "hard resync",
                                                      "queued", "drag"};

} // namespace

std::string_view rawValue(SeekReason reason) {
    return reasonWords.at(static_cast<std::size_t>(reason));
}

std::optional<SeekReason> parseSeekReason(std::string_view text) {
    for (std::size_t index = 0; index < reasonWords.size(); ++index)
        if (reasonWords[index] == text)
            return static_cast<SeekReason>(index);
    return std::nullopt;
}

} // namespace qm
