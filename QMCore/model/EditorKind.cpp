/*
 * Looks the name up by position, so the array must keep EditorKind's order.
 */
#include "QMCore/model/EditorKind.h"

namespace qm {

std::string_view rawValue(EditorKind kind) {
    return rowOf(std::array{"RX", "SpectraLayers", "Acoustica"}, kind);
}

} // namespace qm
