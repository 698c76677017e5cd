#pragma once

#include "QMCore/support/Geometry.h"
#include "QMCore/support/Result.h"
#include "QMHost/ProcessLauncher.h"

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <variant>
#include <vector>

namespace qm::host {

/// macOS's Accessibility error codes.
using AXError = std::int32_t;
namespace axError {
inline constexpr AXError success = 0;
inline constexpr AXError failure = -25200;
inline constexpr AXError illegalArgument = -25201;
inline constexpr AXError invalidElement = -25202;
inline constexpr AXError cannotComplete = -25204; ///< No answer in time.
inline constexpr AXError attributeUnsupported = -25205;
inline constexpr AXError actionUnsupported = -25206;
inline constexpr AXError notImplemented = -25208;
inline constexpr AXError apiDisabled = -25211;
inline constexpr AXError noValue = -25212;
} // namespace axError

/// A piece of another application's interface. Handles are equal for as long as the element lives, are never
/// reused, and give `invalidElement` afterwards.
struct AXElement {
    ProcessID pid = 0;
    /// 0 is the application itself.
    std::uint64_t handle = 0;
    /// How long each message to it may take. Elements reached through this one inherit it.
    double timeout = 6;

    static AXElement application(ProcessID pid, double timeout) { return {pid, 0, timeout}; }
    /// Another element of the same application, reached through this one.
    AXElement reaching(std::uint64_t other) const { return {pid, other, timeout}; }

    bool operator==(const AXElement& other) const { return pid == other.pid && handle == other.handle; }
    std::strong_ordering operator<=>(const AXElement& other) const {
        return std::tie(pid, handle) <=> std::tie(other.pid, other.handle);
    }
};

/// Flags are the numbers 0 and 1.
using AXValue = std::variant<std::string, double, TopLeftPoint, Size, AXElement, std::vector<AXElement>>;

template <class T = void>
using AXResult = Result<T, AXError>;

/// Reads other applications' interfaces. Any thread may use it; each message blocks for at most the
/// element's time-out.
class AccessibilityService {
public:
    virtual ~AccessibilityService() = default;

    virtual AXResult<AXValue> attribute(const AXElement& element, std::string_view name) = 0;
    /// One outcome for each of these elements, which are one application's. Where the messages can travel together,
    /// they cost one wait between them.
    virtual std::vector<AXResult<AXValue>> attributeOfEach(const std::vector<AXElement>& elements,
                                                           std::string_view name);
    virtual AXResult<std::int64_t> childCount(const AXElement& element) = 0;
    /// At most `count` children, from the one at index `first`.
    virtual AXResult<std::vector<AXElement>> children(const AXElement& element, std::int64_t first,
                                                      std::int64_t count) = 0;
    /// The application's innermost element at a point of the screen.
    virtual AXResult<AXElement> elementAt(const AXElement& application, TopLeftPoint point) = 0;
    virtual AXResult<> press(const AXElement& element) = 0;

    virtual bool isTrusted() = 0;
    /// Asks the user when we aren't trusted yet, without waiting for the answer, and tells whether we are now.
    virtual bool requestTrust() = 0;
    /// Forgets the user's answer for this bundle identifier. Fails when that couldn't be tried; otherwise tells
    /// whether it worked.
    virtual Result<bool> resetTrust(std::string_view bundleID) = 0;
};

} // namespace qm::host
