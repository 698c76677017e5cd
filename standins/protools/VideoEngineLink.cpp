/*
 * Drives a child process by text: each line written to its input is answered by one line of its
 * output. A promise is queued for each reply before the request goes out, and incoming lines
 * fulfil the promises from the front, so replies are matched purely by order. The process
 * callbacks share ownership of the channel, which therefore stays valid for output or an exit that
 * arrives while the link is going away.
 */
#include "standins/protools/VideoEngineLink.h"

#include "QMCore/support/Text.h"
#include "standins/common/Script.h"

#include <fmt/core.h>

#include <chrono>
#include <deque>
#include <future>
#include <mutex>
#include <tuple>

namespace qm::standin {
namespace {

constexpr std::chrono::seconds patience(60);

// A reply of "ok 42" yields "42"; one that doesn't begin with "ok" becomes a failure, with its
// "error " prefix taken off.
Result<std::string> awaited(std::future<std::string> reply) {
    // After a timeout the promise stays in the queue, so a late reply still uses up its own place
    // and the later ones stay matched.
    if (reply.wait_for(patience) != std::future_status::ready)
        return fail("the video engine doesn't answer");
    const std::string line = unescapedReply(reply.get());
    if (!line.starts_with("ok"))
        return fail(withoutPrefix(line, "error "));
    return withoutPrefix(line.substr(2), " ");
}

} // namespace

/// Every line that is sent gets one reply, in order.
struct VideoEngineLink::Channel {
    std::future<std::string> expect() {
        const std::scoped_lock held(lock);
        // The future is taken first, because failAll removes the promise. After the end it fails
        // at once instead of running into the timeout.
        auto reply = due.emplace_back().get_future();
        if (ended)
            failAll();
        return reply;
    }

    void receive(std::string_view bytes) {
        const std::scoped_lock held(lock);
        // Output arrives in arbitrary chunks. The last piece has no line break yet and is kept:
        // "ok 1\nok" delivers "ok 1" and leaves "ok" for the next call.
        std::vector<std::string> lines = split(partial.append(bytes), "\n");
        partial = lines.back();
        for (std::size_t index = 0; index + 1 < lines.size() && !due.empty(); ++index, due.pop_front())
            due.front().set_value(lines[index]);
    }

    void end() {
        const std::scoped_lock held(lock);
        ended = true;
        failAll();
    }

    // The caller must hold the lock.
    void failAll() {
        for (; !due.empty(); due.pop_front())
            due.front().set_value("error the video engine isn't running");
    }

    std::future<std::string> send(host::ChildProcess& process, std::string_view line) {
        // Held over both queueing and writing, so that lines from two threads reach the engine in
        // the order of their promises. It is separate from the other lock, so replies can be
        // received while a write blocks.
        const std::scoped_lock inOrder(sending);
        auto reply = expect();
        // Writing fails only to an engine that has ended, which fails the reply.
        std::ignore = process.write(fmt::format("{}\n", line));
        return reply;
    }

    std::mutex sending;
    std::mutex lock;
    std::deque<std::promise<std::string>> due;
    std::string partial;
    bool ended = false;
};

VideoEngineLink::VideoEngineLink() : channel(std::make_shared<Channel>()) {}

VideoEngineLink::~VideoEngineLink() {
    if (!process)
        return;
    process->closeInput();
    if (!process->wait(5))
        process->kill();
}

Result<> VideoEngineLink::start(host::ProcessLauncher& launcher, host::Command command) {
    command.takesInput = true;
    // The engine's first line answers no request. Its place is queued before the launch, so it
    // can't arrive too early or be taken for the reply to a command.
    auto greeting = channel->expect();
    auto launched = launcher.launch(command, {.onOutput = [channel = channel](auto bytes) { channel->receive(bytes); },
                                              .onExit = [channel = channel](host::ExitStatus) { channel->end(); }});
    if (!launched)
        return failWith(launched.error());
    process = std::move(*launched);
    return awaited(std::move(greeting)).map([](const std::string&) {});
}

void VideoEngineLink::tell(std::string_view line) {
    if (process)
        channel->send(*process, line);
}

Result<std::string> VideoEngineLink::ask(std::string_view line) {
    if (!process)
        return fail("the video engine isn't running");
    return awaited(channel->send(*process, line));
}

} // namespace qm::standin
