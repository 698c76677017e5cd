#pragma once

#include "QMCore/model/EditorSnapshot.h"
#include "QMHost/AccessibilityService.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// Accessibility reads that give nothing, rather than an error, for what can't be read.
namespace qm::AX {

/// The most that one message waits, so that a hung application can't stall the poll.
inline constexpr double messagingTimeout = 0.25;

/// A text as it is, a number as text, and anything else as the empty text.
std::string string(host::AccessibilityService& service, const host::AXElement& element, std::string_view attribute);
/// That of each of one application's elements.
std::vector<std::string> strings(host::AccessibilityService& service, const std::vector<host::AXElement>& elements,
                                 std::string_view attribute);
std::vector<host::AXElement> children(host::AccessibilityService& service, const host::AXElement& element);
std::optional<host::AXElement> mainWindow(host::AccessibilityService& service, const host::AXElement& application);
std::optional<Box> frame(host::AccessibilityService& service, const host::AXElement& element);

/// "kAXErrorAPIDisabled (-25211)"
std::string name(host::AXError code);

/// What was read, when the read worked and gave a T: one of AXValue's types.
template <class T>
std::optional<T> as(const host::AXResult<host::AXValue>& read) {
    const T* value = read ? std::get_if<T>(&*read) : nullptr;
    return value ? std::optional(*value) : std::nullopt;
}

} // namespace qm::AX
