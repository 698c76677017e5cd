/*
 * Looks the key up by position, so the array must keep HotKeyAction's order.
 */
#include "QMCore/model/HotKeyAction.h"

namespace qm {

std::string_view rawValue(HotKeyAction action) {
    return rowOf(std::array{"videoPlacement", "bypass", "onOff", "hidePicture", "clearSend", "openSettings"}, action);
}

} // namespace qm
