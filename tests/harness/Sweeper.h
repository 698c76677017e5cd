#pragma once

#include "QMCore/support/Path.h"
#include "QMHost/ProcessLauncher.h"

#include <memory>

namespace qm::testing {

/// Clears up after a scratch folder's programs: when this goes, or this process dies in any way, a small process of
/// its own ends every program that has the folder as `variable` in its environment, and removes the folder. Children
/// inherit the variable, so they are found however they were started.
class Sweeper {
public:
    static constexpr const char* variable = "QM_STAGE";

    Sweeper(const Path& folder, host::ProcessLauncher& processes);
    Sweeper(const Sweeper&) = delete;
    Sweeper& operator=(const Sweeper&) = delete;
    ~Sweeper();

private:
    std::shared_ptr<host::ChildProcess> process;
};

} // namespace qm::testing
