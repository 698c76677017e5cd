#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

/// Tab numbers, from 1, in the editors' tab, window and file names.
namespace qm::EditorTabName {

/// "Pro Tools 3"
std::optional<std::int64_t> rx(std::string_view title);
bool isRXComposite(std::string_view title);
/// "Pro Tools Edit 2.wav", or SpectraLayers 12's one "ProTools_Data.wav".
std::optional<std::int64_t> spectraLayers(std::string_view name);

} // namespace qm::EditorTabName
