#include "QMHost/ProcessLauncher.h"

#include "QMCore/support/Posix.h"

namespace qm::host {

Result<ProcessOutput> ProcessLauncher::run(const Command& command, double timeout) {
    // Shared, because a child that hangs in the kernel outlives this call even when killed.
    const auto collected = std::make_shared<ProcessOutput>();
    const auto child =
        launch(command, {.onOutput = [collected](std::string_view bytes) { collected->output += bytes; },
                         .onErrorOutput = [collected](std::string_view bytes) { collected->errorOutput += bytes; }});
    if (!child)
        return failWith(child.error());
    const auto status = (*child)->wait(timeout);
    if (!status) {
        (*child)->kill();
        return fail(posix::words(posix::timedOut), posix::timedOut);
    }
    collected->status = *status;
    return std::move(*collected);
}

} // namespace qm::host
