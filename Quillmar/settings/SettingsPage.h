/*
 * Names the settings window's tabs and gives each its label and symbol.
 */
#pragma once

#include "QMCore/support/RawValue.h"
#include "Quillmar/shell/Symbols.h"

#include <array>
#include <string_view>

namespace qm {

// A page's position picks its label and symbol, so a new page needs an entry at the same place in
// both arrays, and one in allSettingsPages.
enum class SettingsPage { general, picture, shortcuts };

/// In the order of the tabs.
inline constexpr std::array allSettingsPages{SettingsPage::general, SettingsPage::picture, SettingsPage::shortcuts};

/// The tab's label.
constexpr std::string_view rawValue(SettingsPage page) {
    return rowOf(std::array{"General", "Picture", "Shortcuts"}, page);
}

constexpr Symbol symbol(SettingsPage page) {
    return rowOf(std::array{Symbol::gearshape, Symbol::film, Symbol::keyboard}, page);
}

} // namespace qm
