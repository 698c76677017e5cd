/*
 * Turns the accessibility service's results into plain values: text, child elements, a window, a
 * frame. Each read goes through as<T>(), which treats a failed read and a value of another type
 * alike, so callers can't tell the two apart. Error codes are turned into readable names
 * separately, for callers that hold one.
 */
#include "QMPlatform/model/AX.h"

#include "QMCore/support/Collections.h"

#include <fmt/core.h>

#include <array>

namespace qm::AX {
namespace {

/// The codes run downward from `failure`, without a gap.
constexpr std::array errorNames{
    "kAXErrorFailure",
    "kAXErrorIllegalArgument",
    "kAXErrorInvalidUIElement",
    "kAXErrorInvalidUIElementObserver",
    "kAXErrorCannotComplete",
    "kAXErrorAttributeUnsupported",
    "kAXErrorActionUnsupported",
    "kAXErrorNotificationUnsupported",
    "kAXErrorNotImplemented",
    "kAXErrorNotificationAlreadyRegistered",
    "kAXErrorNotificationNotRegistered",
    "kAXErrorAPIDisabled",
    "kAXErrorNoValue",
    "kAXErrorParameterizedAttributeUnsupported",
    "kAXErrorNotEnoughPrecision",
};

// The distance below `failure` is the index: for -25211 it is -25200 + 25211 = 11, which gives
// kAXErrorAPIDisabled. The subtraction is done in 64 bits so that no code can overflow it, and a
// code outside the table gets the general name.
std::string_view errorName(host::AXError code) {
    if (code == host::axError::success)
        return "success";
    const std::int64_t index = std::int64_t{host::axError::failure} - code;
    return index >= 0 && index < std::ssize(errorNames) ? errorNames[static_cast<std::size_t>(index)] : "AXError";
}

std::string textOf(const host::AXResult<host::AXValue>& read) {
    if (const auto number = as<double>(read))
        return fmt::format("{}", *number);
    return as<std::string>(read).value_or("");
}

} // namespace

std::string string(host::AccessibilityService& service, const host::AXElement& element, std::string_view attribute) {
    return textOf(service.attribute(element, attribute));
}

// Asks for all the elements in one call. An element that can't be read gives an empty text instead
// of being left out.
std::vector<std::string> strings(host::AccessibilityService& service, const std::vector<host::AXElement>& elements,
                                 std::string_view attribute) {
    return mapped(service.attributeOfEach(elements, attribute), textOf);
}

// An element without children and one that can't be read both give an empty list.
std::vector<host::AXElement> children(host::AccessibilityService& service, const host::AXElement& element) {
    using Elements = std::vector<host::AXElement>;
    return as<Elements>(service.attribute(element, "AXChildren")).value_or(Elements{});
}

std::optional<host::AXElement> mainWindow(host::AccessibilityService& service, const host::AXElement& application) {
    return as<host::AXElement>(service.attribute(application, "AXMainWindow"));
}

std::optional<Box> frame(host::AccessibilityService& service, const host::AXElement& element) {
    const auto position = as<TopLeftPoint>(service.attribute(element, "AXPosition"));
    // The size is asked for only once the position is there, so a failed first read costs no
    // second message. Half a frame is never returned.
    const auto size = position ? as<Size>(service.attribute(element, "AXSize")) : std::nullopt;
    if (!size)
        return std::nullopt;
    return Box{position->x, position->y, size->width, size->height};
}

std::string name(host::AXError code) {
    return fmt::format("{} ({})", errorName(code), code);
}

} // namespace qm::AX
