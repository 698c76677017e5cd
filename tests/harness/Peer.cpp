#include "tests/harness/Peer.h"

#include "QMCore/support/Collections.h"
#include "QMCore/support/Numbers.h"
#include "QMCore/support/Text.h"
#include "tests/harness/OutputLines.h"
#include "tests/harness/Stage.h"
#include "tests/support/Must.h"
#include "tests/support/Waiting.h"

#include <sys/wait.h>

#include <csignal>
#include <cstring>
#include <mutex>
#include <stdexcept>

namespace qm::testing {

struct Peer::Channel {
    ~Channel() { kill(); }

    void kill() const {
        if (!process)
            return;
        process->kill();
        process->wait(patience);
    }

    /// Replies to commands that were given up on are passed over.
    Result<std::string> awaitReply() {
        std::optional<std::string> line;
        // A command that got no reply leaves its count standing. After one such, the next command
        // raises it from 1 to 2, so two lines are read and the late first one is dropped.
        for (++repliesOwed; repliesOwed > 0; --repliesOwed)
            if (!(line = output.next()))
                return fail(process->isRunning() ? "no reply" : howItEnded());
        if (*line == "ok" || line->starts_with("ok "))
            return standin::unescapedReply(withoutPrefix(line->substr(2), " "));
        return fail(standin::unescapedReply(withoutPrefix(*line, "error ")));
    }

    /// For a stand-in that is gone when a step needs it: whether a signal ended it, and which, tells a crash or a
    /// kill from outside from a program that quit.
    std::string howItEnded() const {
        const std::optional<host::ExitStatus> status = process->wait(patience);
        if (!status)
            return "it has ended";
        if (!status->signalled)
            return fmt::format("it has ended with status {}", status->code);
        // Null for a number that has no known signal; the message then gives the number alone.
        const char* name = sigabbrev_np(status->code);
        return fmt::format("it was ended by signal {}{}", status->code, name ? fmt::format(" (SIG{})", name) : "");
    }

    std::mutex mutex;
    OutputLines output;
    int repliesOwed = 0;
    // Null until restart() has launched the program, which is why kill() checks it.
    std::shared_ptr<host::ChildProcess> process;
};

Peer::Peer(Stage& stage, host::Command standIn) : stage(&stage), command(std::move(standIn)) {
    command.takesInput = true;
    restart();
}

Peer::Peer(Peer&&) noexcept = default;
Peer& Peer::operator=(Peer&&) noexcept = default;
Peer::~Peer() = default;

Result<std::string> Peer::exchange(const std::string& line) {
    const std::scoped_lock lock(channel->mutex);
    if (!channel->process->write(line + '\n'))
        return fail(channel->howItEnded());
    return channel->awaitReply();
}

std::string Peer::required(std::string_view line, Result<std::string> reply) const {
    if (!reply)
        throw std::runtime_error(fmt::format("{}, {}: {}", command.program.name(), line, reply.error().description));
    return std::move(*reply);
}

double Peer::numberIn(const std::string& reply) {
    if (const auto number = parseDouble(reply))
        return *number;
    throw std::runtime_error(fmt::format("the reply \"{}\" is no number", reply));
}

host::ProcessID Peer::pid() const {
    return channel->process->id();
}

bool Peer::isRunning() const {
    return channel->process->isRunning();
}

void Peer::suspend() {
    siginfo_t stopped{};
    // ::kill() returns once the signal is sent, so waitid() waits until the child has really
    // stopped. WNOWAIT leaves that state to be collected again, so another wait for this child
    // doesn't miss it.
    if (!isRunning() || ::kill(pid(), SIGSTOP) != 0 ||
        waitid(P_PID, static_cast<id_t>(pid()), &stopped, WSTOPPED | WNOWAIT) != 0)
        throw std::runtime_error(command.program.name() + " can't be suspended");
}

void Peer::resume() {
    if (isRunning())
        ::kill(pid(), SIGCONT);
}

void Peer::quit() {
    tell("quit");
    if (!channel->process->wait(patience))
        throw std::runtime_error(command.program.name() + " doesn't quit");
}

void Peer::kill() {
    channel->kill();
}

void Peer::restart() {
    channel = std::make_unique<Channel>();
    channel->process = stage->launch(command, channel->output.handlers());
    required("starting", channel->awaitReply());
}

std::vector<double> numbersIn(const std::string& reply) {
    return mapped(splitDroppingEmpty(reply, " "), [](const std::string& word) { return must(parseDouble(word)); });
}

} // namespace qm::testing
