/*
 * Recognizes an editor by a case-sensitive bundle ID prefix, whatever follows it.
 */
#pragma once

#include <string_view>

namespace qm::AcousticaEdition {

constexpr bool isEditor(std::string_view bundleID) {
    return bundleID.starts_with("com.AconDigital.Acoustica");
}

} // namespace qm::AcousticaEdition
