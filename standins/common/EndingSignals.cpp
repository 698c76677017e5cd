#include "standins/common/EndingSignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <charconv>
#include <csignal>
#include <cstring>
#include <string_view>

namespace qm::standin {

namespace {

/// A line put together inside a signal handler, where nothing may allocate or lock.
class HandlerLine {
public:
    HandlerLine& operator<<(std::string_view text) {
        for (const char character : text)
            if (length + 1 < bytes.size())
                bytes.at(length++) = character;
        return *this;
    }
    HandlerLine& operator<<(long number) {
        std::array<char, 24> digits{};
        const auto written = std::to_chars(digits.data(), digits.data() + digits.size(), number);
        return *this << std::string_view(digits.data(), static_cast<std::size_t>(written.ptr - digits.data()));
    }

    /// With a terminating NUL, which the count leaves out.
    const char* text() const { return bytes.data(); }
    std::size_t size() const { return length; }

private:
    std::array<char, 256> bytes{};
    std::size_t length = 0;
};

/// The command name of a process, without its line break; empty once the process is gone.
std::string_view nameOf(pid_t process, std::array<char, 32>& name) {
    HandlerLine path;
    path << "/proc/" << static_cast<long>(process) << "/comm";
    const int file = open(path.text(), O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return {};
    const ssize_t count = read(file, name.data(), name.size());
    close(file);
    return count > 1 ? std::string_view(name.data(), static_cast<std::size_t>(count - 1)) : std::string_view();
}

void reportAndEnd(int number, siginfo_t* info, void*) {
    HandlerLine line;
    const char* abbreviation = sigabbrev_np(number);
    line << "ended by SIG" << (abbreviation ? abbreviation : "?");
    if (info->si_code == SI_USER || info->si_code == SI_QUEUE) {
        std::array<char, 32> name{};
        line << " from process " << static_cast<long>(info->si_pid);
        if (const std::string_view sender = nameOf(info->si_pid, name); !sender.empty())
            line << " (" << sender << ")";
    }
    line << "\n";
    [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, line.text(), line.size());
    // The handler is reset on entry, and the signal stays blocked while it runs: on return it ends the process.
    std::raise(number);
}

} // namespace

void reportEndingSignals() {
    struct sigaction action {};
    action.sa_sigaction = reportAndEnd;
    action.sa_flags = SA_SIGINFO | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (const int number : {SIGTERM, SIGHUP, SIGINT})
        sigaction(number, &action, nullptr);
}

} // namespace qm::standin
