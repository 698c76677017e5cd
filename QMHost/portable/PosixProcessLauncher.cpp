/*
 * Starts a child program with posix_spawnp and follows it to its end on two threads. launch opens
 * a pipe for each stream that is wanted, spawns the child, closes the child's ends and leaves the
 * rest to a detached thread in PosixChild::attend. That thread relays output while a second one
 * reaps the child and then closes the `ended` pipe, which stops the relay. Then onExit is called,
 * and after it wait() reports. One mutex guards the exit state and another the input, so that a
 * write in progress doesn't hold up terminate() or kill().
 */
#include "QMHost/portable/PosixProcessLauncher.h"

#include "QMCore/support/Numbers.h"
#include "QMHost/portable/Descriptor.h"
#include "QMHost/portable/SystemError.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <thread>

namespace qm::host {
namespace {

/// The child's input, output and error output, by descriptor number. One that isn't open is the null device.
using Streams = std::array<Pipe, 3>;

// A name in command.environment drops the inherited variable even if it has no value there. With
// A=1 and B=2 inherited, and A without a value and B as 3 in the command, the child gets just B=3.
std::vector<std::string> environmentFor(const Command& command) {
    std::vector<std::string> variables;
    for (char** entry = environ; *entry; ++entry) {
        const std::string variable = *entry;
        if (!command.environment.contains(variable.substr(0, variable.find('='))))
            variables.push_back(variable);
    }
    for (const auto& [name, value] : command.environment)
        if (value)
            variables.push_back(name + "=" + *value);
    return variables;
}

// The pointers lead into `texts`, which must stay alive and unchanged for as long as they are
// used.
std::vector<char*> nullTerminated(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    pointers.reserve(texts.size() + 1);
    for (std::string& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

Result<pid_t> spawn(const Command& command, const Streams& streams) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    for (const int number : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        const Pipe& pipe = streams.at(number);
        if (const Descriptor& end = number == STDIN_FILENO ? pipe.reading : pipe.writing)
            posix_spawn_file_actions_adddup2(&actions, end.get(), number);
        else
            posix_spawn_file_actions_addopen(&actions, number, "/dev/null", O_RDWR, 0);
    }
    // Libraries open descriptors that don't close on exec.
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    // The file actions run before the program is loaded, so a relative program path with a slash
    // in it is looked up from this folder.
    if (command.workingFolder)
        posix_spawn_file_actions_addchdir_np(&actions, command.workingFolder->c_str());

    // The signals that we block or ignore are not the child's business, except that a file-size limit stays an error.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t signals;
    sigemptyset(&signals);
    posix_spawnattr_setsigmask(&attributes, &signals);
    // SIGPIPE is among them: the launcher ignores it, and an ignored signal would stay ignored in
    // the child.
    sigfillset(&signals);
    sigdelset(&signals, SIGXFSZ);
    posix_spawnattr_setsigdefault(&attributes, &signals);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::vector<std::string> arguments = command.arguments;
    arguments.insert(arguments.begin(), command.program.string());
    std::vector<std::string> environment = environmentFor(command);
    pid_t pid = 0;
    // Returns the error number instead of setting errno. The two pointer arrays are temporaries
    // that last until the call is over.
    const int error = posix_spawnp(&pid, command.program.c_str(), &actions, &attributes,
                                   nullTerminated(arguments).data(), nullTerminated(environment).data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        return systemFailure(error);
    constexpr int politeness = 10;
    // The result isn't looked at: a child whose priority can't be lowered runs on at its normal
    // one.
    if (command.lowPriority)
        setpriority(PRIO_PROCESS, static_cast<id_t>(pid), politeness);
    return pid;
}

/// One of the child's outputs and who gets it.
struct ChildOutput {
    Descriptor source;
    std::function<void(std::string_view)> handler;

    /// Hands on what is in the pipe now, and tells whether there was any.
    bool deliver() const {
        // Asking for the number of waiting bytes first keeps the read from blocking, since it
        // takes no more than is there.
        int available = 0;
        if (!source || ioctl(source.get(), FIONREAD, &available) != 0 || available <= 0)
            return false;
        std::string bytes(static_cast<std::size_t>(available), '\0');
        const ssize_t count = uninterrupted([&] { return read(source.get(), bytes.data(), bytes.size()); });
        if (count > 0)
            handler(std::string_view(bytes).substr(0, static_cast<std::size_t>(count)));
        return count > 0;
    }
};

/// Hands on both outputs until `ended` closes. The pipes' own ends wouldn't do: a grandchild can keep them open.
void relay(std::array<ChildOutput, 2> outputs, const Descriptor& ended) {
    std::array<pollfd, 3> waiting{};
    // The round in which `ended` closes still delivers both outputs, so what the child wrote just
    // before its end isn't lost.
    while (waiting.back().revents == 0) {
        waiting = {{{outputs[0].source.get(), POLLIN}, {outputs[1].source.get(), POLLIN}, {ended.get(), POLLIN}}};
        uninterrupted([&] { return poll(waiting.data(), waiting.size(), -1); });
        // An event without any bytes means that the stream has ended. Left open, it would make
        // each further poll return at once.
        for (std::size_t i = 0; i < outputs.size(); ++i)
            if (!outputs.at(i).deliver() && waiting.at(i).revents != 0)
                outputs.at(i).source.close();
    }
}

// Owned by the caller and by the detached thread together, so attend can go on using the members
// after the caller has let go.
class PosixChild final : public ChildProcess {
public:
    PosixChild(pid_t pid, Descriptor input) : pid(pid), input(std::move(input)) {}

    ProcessID id() const override { return pid; }
    void terminate() override { send(SIGTERM); }
    void kill() override { send(SIGKILL); }

    // Turns false when the child is reaped, which can be before its last output and onExit have
    // been handed on. wait() goes by `reported` instead.
    bool isRunning() const override {
        const std::lock_guard lock(mutex);
        return !status;
    }

    // Fails with EPIPE after closeInput, or if the child takes no input, just as for a pipe
    // without a reader. closeInput waits for a write in progress.
    Result<> write(std::string_view bytes) override {
        const std::lock_guard lock(inputMutex);
        return input ? input.writeAll(bytes) : systemFailure(EPIPE);
    }

    void closeInput() override {
        const std::lock_guard lock(inputMutex);
        input.close();
    }

    // Empty when the time runs out. A negative time only looks, and the cap of a year keeps a huge
    // one from overflowing the clock. Within onExit it would wait in vain, because `reported` is
    // set after that handler has returned.
    std::optional<ExitStatus> wait(double seconds) override {
        constexpr double year = 365.0 * 86'400;
        std::unique_lock lock(mutex);
        const std::chrono::duration<double> limit(clamped(seconds, 0, year));
        return changed.wait_for(lock, limit, [this] { return reported; }) ? status : std::nullopt;
    }

    /// The body of the child's thread.
    void attend(Streams streams, Pipe ended, ProcessHandlers handlers) {
        ExitStatus exit;
        std::thread waiter([&] {
            exit = reap();
            // This is the one writing end, because the child closed its copy on starting, so
            // closing it wakes the relay.
            ended.writing.close();
        });
        relay({ChildOutput{std::move(streams[STDOUT_FILENO].reading), std::move(handlers.onOutput)},
               ChildOutput{std::move(streams[STDERR_FILENO].reading), std::move(handlers.onErrorOutput)}},
              ended.reading);
        // `exit` is written by the other thread and may be read only after this.
        waiter.join();
        // Called without the lock, so the handler may use the child. It is destroyed before wait()
        // reports, along with whatever it captured.
        if (handlers.onExit)
            std::exchange(handlers.onExit, nullptr)(exit);
        const std::lock_guard lock(mutex);
        reported = true;
        changed.notify_all();
    }

private:
    // Without a status the child isn't reaped yet, so the id is still its own, even if it has just
    // ended.
    void send(int signal) {
        const std::lock_guard lock(mutex);
        if (!status)
            ::kill(pid, signal);
    }

    /// The process id is given up under the lock, so that no signal reaches whoever gets it next.
    ExitStatus reap() {
        siginfo_t info{};
        // WNOWAIT leaves the ended child unreaped, which keeps its id reserved. So the long wait
        // needs no lock, and the waitpid under the lock returns at once.
        uninterrupted([&] { return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT); });
        const std::lock_guard lock(mutex);
        waitpid(pid, nullptr, 0);
        // si_status holds the exit code or the signal's number: exit(3) gives 3 and false, SIGKILL
        // gives 9 and true.
        return status.emplace(ExitStatus{.code = info.si_status, .signalled = info.si_code != CLD_EXITED});
    }

    const pid_t pid;
    std::mutex inputMutex;
    Descriptor input;
    mutable std::mutex mutex;
    std::condition_variable changed;
    std::optional<ExitStatus> status;
    bool reported = false;
};

} // namespace

PosixProcessLauncher::PosixProcessLauncher() {
    // This holds for the whole process and isn't undone when the launcher goes.
    std::signal(SIGPIPE, SIG_IGN);
}

Result<std::shared_ptr<ChildProcess>> PosixProcessLauncher::launch(const Command& command, ProcessHandlers handlers) {
    // The order is that of descriptors 0, 1 and 2, by which `streams` is indexed.
    const std::array wanted{command.takesInput, handlers.onOutput != nullptr, handlers.onErrorOutput != nullptr};
    Streams streams;
    for (std::size_t i = 0; i < streams.size(); ++i) {
        auto pipe = wanted.at(i) ? Pipe::open() : Pipe();
        if (!pipe)
            return failWith(pipe.error());
        streams.at(i) = std::move(*pipe);
    }
    // Opened before the child is started, so that a failure here leaves no child without a thread
    // to reap it.
    auto ended = Pipe::open();
    if (!ended)
        return failWith(ended.error());
    const auto pid = spawn(command, streams);
    if (!pid)
        return failWith(pid.error());

    auto child = std::make_shared<PosixChild>(*pid, std::move(streams[STDIN_FILENO].writing));
    // Our copies of the child's ends have to go. With the reading end open here, writing to an
    // ended child wouldn't fail; with a writing end open, that output would never show its end.
    streams[STDIN_FILENO].reading.close();
    streams[STDOUT_FILENO].writing.close();
    streams[STDERR_FILENO].writing.close();
    std::thread(&PosixChild::attend, child, std::move(streams), std::move(*ended), std::move(handlers)).detach();
    return child;
}

} // namespace qm::host
