#pragma once

#include <cstdint>

// Levels and behaviours of our own floating windows, numbered as macOS numbers them.
namespace qm::host {

/// A window lies above all those of a lower level.
using WindowLevel = std::int64_t;

inline constexpr WindowLevel normalWindowLevel = 0;
/// Other applications' floating panels, such as an editor's module windows.
inline constexpr WindowLevel floatingWindowLevel = 3;
inline constexpr WindowLevel statusWindowLevel = 25;

/// A set of the bits below.
using WindowBehavior = std::uint32_t;

inline constexpr WindowBehavior joinsAllDesktops = 1;
inline constexpr WindowBehavior movesToActiveDesktop = 2;
inline constexpr WindowBehavior stationary = 16;
inline constexpr WindowBehavior ignoresCycle = 64;
inline constexpr WindowBehavior fullScreenAuxiliary = 256;

} // namespace qm::host
