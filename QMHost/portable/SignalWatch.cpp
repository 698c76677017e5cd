/*
 * Turns Unix signals into handler calls from Qt's event loop. passOn, which runs inside the
 * signal, just writes a byte to a pipe; the notifier on the other end reads it later and runs the
 * real handler. The table of pipe ends joins the two halves, with one slot for each signal number,
 * so a later watch of the same signal takes the slot over.
 */
#include "QMHost/portable/SignalWatch.h"

#include "QMHost/portable/Descriptor.h"
#include "QMHost/portable/SystemError.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <csignal>
#include <memory>
#include <vector>

namespace qm::host {
namespace {

/// By signal number: all that a signal handler can reach.
std::array<std::atomic<int>, NSIG> pipeEnds;

void passOn(int number) {
    // write() may change errno, which the interrupted code may be about to read.
    const int savedError = errno;
    [[maybe_unused]] const ssize_t written = write(pipeEnds[number], "!", 1);
    errno = savedError;
}

struct Watch {
    explicit Watch(Pipe opened) : pipe(std::move(opened)) {}

    Pipe pipe;
    // Declared after the pipe, so it is destroyed before it.
    QSocketNotifier notifier{pipe.reading.get(), QSocketNotifier::Read};
};

} // namespace

Result<Subscription> watchSignals(std::initializer_list<int> numbers, std::function<void()> handler) {
    auto pipe = Pipe::open();
    if (!pipe)
        return failWith(pipe.error());
    // A signal handler that blocked on a full pipe could stop the very thread that has to empty
    // it.
    if (fcntl(pipe->writing.get(), F_SETFL, O_NONBLOCK) != 0)
        return systemFailure();
    const auto watch = std::make_shared<Watch>(std::move(*pipe));
    QObject::connect(&watch->notifier, &QSocketNotifier::activated,
                     [reading = watch->pipe.reading.get(), handler = std::move(handler)] {
                         if (char byte = 0; read(reading, &byte, 1) == 1)
                             handler();
                     });

    struct sigaction action {};
    action.sa_handler = passOn;
    action.sa_flags = SA_RESTART;
    for (const int number : numbers) {
        // Set before the handler is installed, or an early signal would find the slot's initial 0
        // and write to that descriptor.
        pipeEnds[number] = watch->pipe.writing.get();
        sigaction(number, &action, nullptr);
    }
    return Subscription([watch, numbers = std::vector(numbers)] {
        for (const int number : numbers)
            std::signal(number, SIG_DFL);
    });
}

} // namespace qm::host
