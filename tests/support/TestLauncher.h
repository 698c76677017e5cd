#pragma once

#include "QMHost/portable/PosixProcessLauncher.h"
#include "tests/support/Waiting.h"

#include <memory>
#include <vector>

namespace qm::testing {

/// Real child processes that don't outlive their test: when this goes, each is killed and waited for until its exit
/// has been reported. Declare it after the queues that its children report to, so that it goes before them. It
/// launches on one thread only.
class TestLauncher final : public host::ProcessLauncher {
public:
    TestLauncher() = default;
    TestLauncher(const TestLauncher&) = delete;
    TestLauncher& operator=(const TestLauncher&) = delete;
    ~TestLauncher() override {
        for (const auto& child : children) {
            child->kill();
            child->wait(patience);
        }
    }

    Result<std::shared_ptr<host::ChildProcess>> launch(const host::Command& command,
                                                       host::ProcessHandlers handlers) override {
        return real.launch(command, std::move(handlers)).map([&](auto child) { return children.emplace_back(child); });
    }

    /// The newest child, if any.
    std::shared_ptr<host::ChildProcess> last() const { return children.empty() ? nullptr : children.back(); }

    host::PosixProcessLauncher real;
    std::vector<std::shared_ptr<host::ChildProcess>> children;
};

} // namespace qm::testing
