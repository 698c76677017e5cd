/*
 * Recognises Acoustica's transfer files by their names alone.
 */
#include "QMCore/editors/AcousticaFile.h"

#include "QMCore/support/Text.h"
#include "QMCore/support/Unicode.h"

#include <algorithm>

namespace qm {

bool AcousticaFile::numbered(std::string_view name, std::string_view prefix) {
    constexpr std::string_view suffix = ".tmp";
    if (!name.starts_with(prefix) || !name.ends_with(suffix))
        return false;
    const std::u32string number = codePoints(withoutSuffix(name.substr(prefix.size()), suffix));
    // `all_of` holds for an empty range, so without the first test "audio.tmp" would pass as
    // numbered.
    return !number.empty() && std::ranges::all_of(number, isNumber);
}

} // namespace qm
