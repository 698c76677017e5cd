/*
 * Answers accessibility calls from element trees in memory, one for each process ID. Calls that
 * take an element go through deliver, which counts the message, applies the error switches and
 * picks the tree by the element's process; the tree then resolves the handle. Of an element that a
 * tree returns, only the handle is kept: reaching makes the result from the element the caller
 * asked with. The trust calls bypass deliver, so they neither count as messages nor fail with
 * error.
 */
#include "tests/support/FakeAccessibility.h"

namespace qm::testing {

using host::AXElement;
using host::AXResult;
using standin::ElementTree;

// A later call for the same process returns the existing tree's root, since try_emplace leaves a
// present entry alone.
standin::Element& FakeAccessibility::application(host::ProcessID pid) {
    return trees.try_emplace(pid, pid).first->second.root();
}

// Count and timeout are noted before any check, so failed messages show up too. Missing trust wins
// over error, and error over an unknown process. The pointer leads into the map and is good until
// removeApplication erases that entry.
AXResult<ElementTree*> FakeAccessibility::deliver(const AXElement& element) {
    ++messages;
    lastTimeout = element.timeout;
    if (!trusted)
        return failWith(host::axError::apiDisabled);
    if (error)
        return failWith(*error);
    const auto tree = trees.find(element.pid);
    if (tree == trees.end())
        return failWith(host::axError::invalidElement);
    return &tree->second;
}

AXResult<host::AXValue> FakeAccessibility::attribute(const AXElement& element, std::string_view name) {
    // Counted ahead of delivery, so a read that fails still counts.
    ++reads[std::string(name)];
    auto value = deliver(element).and_then([&](ElementTree* tree) { return tree->attribute(element.handle, name); });
    if (!value)
        return value;
    if (const auto* one = std::get_if<AXElement>(&*value))
        return element.reaching(one->handle);
    if (auto* several = std::get_if<std::vector<AXElement>>(&*value))
        for (AXElement& each : *several)
            each = element.reaching(each.handle);
    return value;
}

AXResult<std::int64_t> FakeAccessibility::childCount(const AXElement& element) {
    return deliver(element).and_then([&](ElementTree* tree) { return tree->childCount(element.handle); });
}

AXResult<std::vector<AXElement>> FakeAccessibility::children(const AXElement& element, std::int64_t first,
                                                             std::int64_t count) {
    auto range =
        deliver(element).and_then([&](ElementTree* tree) { return tree->children(element.handle, first, count); });
    if (range)
        for (AXElement& child : *range)
            child = element.reaching(child.handle);
    return range;
}

AXResult<AXElement> FakeAccessibility::elementAt(const AXElement& application, TopLeftPoint point) {
    return deliver(application)
        .and_then([&](ElementTree* tree) { return tree->elementAt(point); })
        .map([&](const AXElement& found) { return application.reaching(found.handle); });
}

AXResult<> FakeAccessibility::press(const AXElement& element) {
    return deliver(element).and_then([&](ElementTree* tree) { return tree->press(element.handle); });
}

bool FakeAccessibility::requestTrust() {
    ++trustRequests;
    return trusted;
}

Result<bool> FakeAccessibility::resetTrust(std::string_view bundleID) {
    resets.emplace_back(bundleID);
    return resetOutcome;
}

} // namespace qm::testing
