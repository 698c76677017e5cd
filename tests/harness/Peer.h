#pragma once

#include "QMCore/support/Result.h"
#include "QMHost/ProcessLauncher.h"
#include "standins/common/Script.h"

#include <fmt/core.h>

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace qm::testing {

class Stage;

/// A reply that is a row of numbers.
std::vector<double> numbersIn(const std::string& reply);

/// A running stand-in and its script channel; see Stage::start. Letting go of it kills the process.
class Peer {
public:
    Peer(Stage& stage, host::Command command);
    Peer(Peer&&) noexcept;
    Peer& operator=(Peer&&) noexcept;
    ~Peer();

    /// Sends a command line with the arguments appended, each as one word, and gives the text after "ok". Any other
    /// outcome throws. Any thread may call it.
    ///
    ///     editor.tell("send", "Dialogue 1", 48000);
    template <class... Arguments>
    std::string tell(std::string line, const Arguments&... arguments) {
        return required(line, ask(line, arguments...));
    }
    /// As tell(), for a reply that is a number.
    template <class... Arguments>
    double number(std::string line, const Arguments&... arguments) {
        return numberIn(tell(std::move(line), arguments...));
    }
    /// As tell(), but fails with the text after "error", or when no reply comes.
    template <class... Arguments>
    Result<std::string> ask(std::string line, const Arguments&... arguments) {
        ((line += " " + word(arguments)), ...);
        return exchange(line);
    }

    host::ProcessID pid() const;
    bool isRunning() const;

    // Each of these returns when it has taken effect.
    /// SIGSTOP: it hangs.
    void suspend();
    void resume();
    /// By its "quit" command.
    void quit();
    /// SIGKILL: it crashes.
    void kill();
    /// Kills it if it still runs, and starts it as it was started first.
    void restart();

private:
    struct Channel;

    template <class T>
    static std::string word(const T& value) {
        if constexpr (std::is_same_v<T, Path>)
            return standin::quotedWord(value.string());
        else
            return standin::quotedWord(fmt::format("{}", value));
    }
    Result<std::string> exchange(const std::string& line);
    std::string required(std::string_view line, Result<std::string> reply) const;
    static double numberIn(const std::string& reply);

    Stage* stage;
    host::Command command;
    std::unique_ptr<Channel> channel;
};

} // namespace qm::testing
