#pragma once

#include <string_view>

namespace qm {

/// Whether it says nothing of the user or their work: a system's or an application's folder, a word that every studio
/// uses, a date, a number. Such names stay in a pack, which would be unreadable without them.
bool isGenericName(std::string_view name);

} // namespace qm
