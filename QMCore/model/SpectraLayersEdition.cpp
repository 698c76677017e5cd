#include "QMCore/model/SpectraLayersEdition.h"

#include "QMCore/support/Numbers.h"
#include "QMCore/support/Text.h"

namespace qm::SpectraLayersEdition {

std::optional<std::int64_t> version(std::string_view bundleID) {
    constexpr std::string_view prefix = "com.Steinberg.SpectraLayers";
    if (!bundleID.starts_with(prefix))
        return std::nullopt;
    const std::string_view digits = bundleID.substr(prefix.size());
    return isAsciiDigits(digits) ? parseInt(digits) : std::nullopt;
}

} // namespace qm::SpectraLayersEdition
