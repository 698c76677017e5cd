/*
 * Recognises SpectraLayers of any version by the number that follows its name in a bundle
 * identifier or a log folder's name.
 */
#include "QMCore/model/SpectraLayersEdition.h"

#include "QMCore/support/Numbers.h"
#include "QMCore/support/Text.h"
#include "QMCore/support/Unicode.h"

namespace qm::SpectraLayersEdition {

std::optional<std::int64_t> version(std::string_view bundleID) {
    if (!bundleID.starts_with(bundlePrefix))
        return std::nullopt;
    const std::string_view digits = bundleID.substr(bundlePrefix.size());
    return isAsciiDigits(digits) ? parseInt(digits) : std::nullopt;
}

bool isEditor(std::string_view bundleID) {
    return version(bundleID).has_value();
}

bool isLogFolder(std::string_view name) {
    constexpr std::string_view prefix = "SpectraLayers ";
    const std::u32string rest = name.starts_with(prefix) ? codePoints(name.substr(prefix.size())) : U"";
    // Only the first character after the space is tested, so "SpectraLayers 12 old" passes and
    // "SpectraLayers Logs" doesn't.
    return !rest.empty() && isNumber(rest.front());
}

} // namespace qm::SpectraLayersEdition
