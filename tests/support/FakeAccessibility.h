#pragma once

#include "QMHost/AccessibilityService.h"
#include "standins/common/ElementTree.h"

#include <map>

namespace qm::testing {

/// Answers from trees in memory, the same kind that the stand-ins serve. For one thread at a time.
class FakeAccessibility : public host::AccessibilityService {
public:
    /// The root of a process's tree, made at the first call.
    standin::Element& application(host::ProcessID pid);
    /// Every element of the process is invalid from now on.
    void removeApplication(host::ProcessID pid) { trees.erase(pid); }

    /// While set, every message gives this error; Element::failOn does that for one attribute.
    std::optional<host::AXError> error;
    /// While false, every message gives `apiDisabled`.
    bool trusted = true;
    Result<bool> resetOutcome = true;

    std::int64_t messages = 0;
    /// The messages that asked for an attribute, by its name.
    std::map<std::string, std::int64_t> reads;
    double lastTimeout = 0;
    /// How often trust was requested, and the bundle identifiers it was reset for.
    std::int64_t trustRequests = 0;
    std::vector<std::string> resets;

    host::AXResult<host::AXValue> attribute(const host::AXElement& element, std::string_view name) override;
    host::AXResult<std::int64_t> childCount(const host::AXElement& element) override;
    host::AXResult<std::vector<host::AXElement>> children(const host::AXElement& element, std::int64_t first,
                                                          std::int64_t count) override;
    host::AXResult<host::AXElement> elementAt(const host::AXElement& application, TopLeftPoint point) override;
    host::AXResult<> press(const host::AXElement& element) override;
    bool isTrusted() override { return trusted; }
    bool requestTrust() override;
    Result<bool> resetTrust(std::string_view bundleID) override;

private:
    host::AXResult<standin::ElementTree*> deliver(const host::AXElement& element);

    std::map<host::ProcessID, standin::ElementTree> trees;
};

} // namespace qm::testing
