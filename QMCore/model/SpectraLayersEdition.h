#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace qm::SpectraLayersEdition {

inline constexpr std::string_view bundlePrefix = "com.Steinberg.SpectraLayers";

/// 11 for "com.Steinberg.SpectraLayers11"; absent for any other application.
std::optional<std::int64_t> version(std::string_view bundleID);
bool isEditor(std::string_view bundleID);
/// "SpectraLayers 12" is one.
bool isLogFolder(std::string_view name);

} // namespace qm::SpectraLayersEdition
