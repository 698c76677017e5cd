#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace qm::SpectraLayersEdition {

/// 11 for "com.Steinberg.SpectraLayers11"; absent for any other application.
std::optional<std::int64_t> version(std::string_view bundleID);

} // namespace qm::SpectraLayersEdition
