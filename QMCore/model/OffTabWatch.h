#pragma once

#include <optional>

namespace qm {

/// Tells when the editor has left the send's tabs: leaving after a delay, returning at once.
class OffTabWatch {
public:
    static constexpr double delay = 0.3;

    bool off() const { return off_; }
    /// Tells whether off() changed.
    bool note(std::optional<bool> inSend, double now);
    void reset() { *this = {}; }

    bool operator==(const OffTabWatch&) const = default;

private:
    bool off_ = false;
    std::optional<double> since;
};

} // namespace qm
