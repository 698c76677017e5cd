#pragma once

#include "QMHost/ProcessLauncher.h"

#include <memory>
#include <optional>
#include <string>

namespace qm::testing {

/// A child's output, line by line as it comes.
class OutputLines {
public:
    OutputLines();

    /// To launch the child with.
    host::ProcessHandlers handlers() const;
    /// Waits for the next line; absent when the child has ended or patience runs out.
    std::optional<std::string> next();

private:
    struct Shared;
    std::shared_ptr<Shared> shared;
};

} // namespace qm::testing
