#pragma once

#include "QMCore/support/RawValue.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qm::ProToolsVideo {

/// The ways of moving Pro Tools' video window.
enum class Strategy { perFrame, engineTick, twice };

inline constexpr std::array allStrategies{Strategy::perFrame, Strategy::engineTick, Strategy::twice};
/// A hidden user default that overrides the method chosen in Settings.
inline constexpr std::string_view strategyDefaultsKey = "ProToolsVideoStrategy";

/// What that default's value asks for; `perFrame` for none and for an unknown one.
Strategy strategyFromDefaults(const std::optional<std::string>& value);

std::string_view rawValue(Strategy strategy);
/// Its number in Settings, 1 to 3.
std::int64_t method(Strategy strategy);
std::string_view words(Strategy strategy);

} // namespace qm::ProToolsVideo
