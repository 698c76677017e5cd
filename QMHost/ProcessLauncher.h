#pragma once

#include "QMCore/support/Path.h"
#include "QMCore/support/Result.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qm::host {

using ProcessID = std::int32_t;

struct ExitStatus {
    /// The exit code, or the signal's number.
    int code = 0;
    bool signalled = false;

    bool succeeded() const { return !signalled && code == 0; }
    bool operator==(const ExitStatus&) const = default;
};

/// A program with its arguments; no shell is involved. A program named without a "/" is looked for on the PATH.
struct Command {
    Path program;
    std::vector<std::string> arguments = {};
    std::optional<Path> workingFolder = std::nullopt;
    /// Laid over our own environment; an absent value removes the variable.
    std::map<std::string, std::optional<std::string>> environment = {};
    /// Whether ChildProcess::write feeds its input; otherwise it reads the null device.
    bool takesInput = false;
    /// For long work that must give way to whatever the user is doing.
    bool lowPriority = false;
};

/// Called one at a time on a thread of the child's own. A stream without a handler goes to the null device.
struct ProcessHandlers {
    std::function<void(std::string_view)> onOutput = nullptr;
    std::function<void(std::string_view)> onErrorOutput = nullptr;
    /// Once and last, when the child has ended and all that it wrote has been delivered.
    std::function<void(ExitStatus)> onExit = nullptr;
};

/// Any thread may use it. Letting go of it leaves the child running and its handlers in force.
class ChildProcess {
public:
    virtual ~ChildProcess() = default;

    virtual ProcessID id() const = 0;
    virtual bool isRunning() const = 0;
    virtual Result<> write(std::string_view bytes) = 0;
    virtual void closeInput() = 0;
    /// Asks it to end, or makes it; both do nothing once it has.
    virtual void terminate() = 0;
    virtual void kill() = 0;
    /// Waits until onExit has returned; absent when the time runs out first.
    virtual std::optional<ExitStatus> wait(double seconds) = 0;
};

struct ProcessOutput {
    ExitStatus status;
    std::string output;
    std::string errorOutput;
};

class ProcessLauncher {
public:
    virtual ~ProcessLauncher() = default;

    virtual Result<std::shared_ptr<ChildProcess>> launch(const Command& command, ProcessHandlers handlers) = 0;

    /// Runs it to its end, or kills it when the time is up and fails with `timedOut`.
    Result<ProcessOutput> run(const Command& command, double timeout);
};

} // namespace qm::host
