#pragma once

#include <cstdint>
#include <string>
#include <string_view>

/// What the user reads about SpectraLayers' transfers.
namespace qm::SpectraLayersWords {

/// Pro Tools' command for a send.
inline constexpr std::string_view send = "SpectraLayers Bridge: Edit";
inline constexpr std::string_view bridgeSendNote = "SpectraLayers got a Bridge: Send. Quillmar follows Bridge: Edit.";

inline std::string severalAtOnceNote(std::int64_t transfers) {
    return "SpectraLayers 12 got " + std::to_string(transfers) +
           " transfers at once through its one file. Quillmar follows one at a time in SpectraLayers 12.";
}

} // namespace qm::SpectraLayersWords
