#pragma once

#include "QMHost/AccessibilityService.h"
#include "QMHost/linux/peers/AccessibilityTrust.h"
#include "QMHost/linux/peers/PeerChannel.h"
#include "QMHost/linux/peers/PeerDirectory.h"

#include <memory>
#include <mutex>
#include <vector>

namespace qm::host {

/// Accessibility over the peers' sockets. Each call has a channel to itself, so none waits for another.
class PeerAccessibility : public AccessibilityService {
public:
    PeerAccessibility(PeerDirectory& peers, AccessibilityTrust& trust, const Clock& clock)
        : peers(peers), trust(trust), clock(clock) {}

    AXResult<AXValue> attribute(const AXElement& element, std::string_view name) override;
    std::vector<AXResult<AXValue>> attributeOfEach(const std::vector<AXElement>& elements,
                                                   std::string_view name) override;
    AXResult<std::int64_t> childCount(const AXElement& element) override;
    AXResult<std::vector<AXElement>> children(const AXElement& element, std::int64_t first,
                                              std::int64_t count) override;
    AXResult<AXElement> elementAt(const AXElement& application, TopLeftPoint point) override;
    AXResult<> press(const AXElement& element) override;

    bool isTrusted() override { return trust.isTrusted(); }
    bool requestTrust() override { return trust.request(); }
    Result<bool> resetTrust(std::string_view bundleID) override { return trust.reset(bundleID); }

private:
    /// The answer's value, or its error.
    AXResult<Json> send(const AXElement& element, std::string_view operation, Json arguments = {});
    /// The same message to each of one application's elements, within the first one's time-out.
    std::vector<AXResult<Json>> sendToEach(const std::vector<AXElement>& elements, std::string_view operation,
                                           Json arguments);
    std::unique_ptr<PeerChannel> borrowChannel(ProcessID pid);
    void returnChannel(std::unique_ptr<PeerChannel> channel);

    PeerDirectory& peers;
    AccessibilityTrust& trust;
    const Clock& clock;
    std::mutex mutex;
    std::vector<std::unique_ptr<PeerChannel>> idleChannels;
};

} // namespace qm::host
