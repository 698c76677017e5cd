#include "tests/harness/JackServer.h"

#include "tests/harness/Stage.h"
#include "tests/support/Waiting.h"

#include <fcntl.h>
#include <fmt/core.h>
#include <sys/file.h>
#include <unistd.h>

#include <csignal>
#include <set>
#include <stdexcept>

namespace qm::testing {

JackServer::JackServer(Stage& stage, JackServerOptions options) : stage(stage), options(options) {
    // jackd can die on its way out, of a SIGPIPE from a client that was killed just before. It then leaves its name in
    // JACK's registry with its pid, and the next jackd of that name takes it for one in use while any process has that
    // pid. Such a name is passed over.
    for (std::set<std::string> refused;;) {
        if (!eventually([&] { return claimName(refused); }, 10 * patience))
            throw std::runtime_error("every JACK server name is in use");
        stage.setVariable("JACK_DEFAULT_SERVER", name);
        // A server that is slow to start must end before its name is given up, or the next stage to claim the name
        // starts a second server of that name beside it.
        try {
            start();
            return;
        } catch (...) {
            const bool endedAtOnce = process && !process->isRunning();
            stop();
            if (!endedAtOnce || refused.size() + 1 >= names)
                throw;
        }
        fmt::print(stderr, "jackd {} ended at once, and another name is tried\n", name);
        refused.insert(name);
        claim.close();
    }
}

/// JACK has room for eight names on a machine, and frees that of a killed server only when it is used again. So
/// stages take turns with a few.
bool JackServer::claimName(const std::set<std::string>& refused) {
    for (int number = 0; number < names; ++number) {
        name = fmt::format("quillmar-{}-{}", getuid(), number);
        if (refused.contains(name))
            continue;
        claim = host::Descriptor(open(fmt::format("/dev/shm/{}.lock", name).c_str(), O_CREAT | O_CLOEXEC, 0600));
        if (claim && flock(claim.get(), LOCK_EX | LOCK_NB) == 0)
            return true;
    }
    return false;
}

void JackServer::start() {
    // Synchronous, so that a loaded machine delays messages but loses none: a cycle waits for every client, up to ten
    // times the time-out.
    std::vector<std::string> arguments{"-n", name, "-r", "-S", "-t", fmt::format("{}", options.waitForAClient * 100)};
    if (options.mostPorts > 0)
        arguments.insert(arguments.end(), {"-p", fmt::format("{}", options.mostPorts)});
    arguments.insert(arguments.end(), {"-d", "dummy", "-p", "256"});
    process = stage.launch({.program = Path("jackd"), .arguments = std::move(arguments)});
    const auto isUp = [this] { return stage.run({.program = Path("jack_lsp")}).status.succeeded(); };
    stage.setVariable("JACK_NO_START_SERVER", "1");
    if (!eventually([&] { return !process->isRunning() || isUp(); }) || !process->isRunning())
        throw std::runtime_error("jackd didn't start");
}

void JackServer::suspend() {
    // Once reaped, its id may be another process's.
    if (process->isRunning())
        kill(process->id(), SIGSTOP);
}

void JackServer::resume() {
    if (process->isRunning())
        kill(process->id(), SIGCONT);
}

void JackServer::stop() {
    if (!process)
        return;
    resume();
    process->terminate();
    if (process->wait(patience))
        return;
    // Until it has been reaped it counts as alive, and so does the name that it leaves in JACK's registry: the next
    // server of that name would find it taken.
    fmt::print(stderr, "jackd {} didn't end within {} s of SIGTERM, and is killed\n", name, patience);
    process->kill();
    static_cast<void>(process->wait(patience));
}

} // namespace qm::testing
