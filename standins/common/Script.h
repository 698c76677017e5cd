#pragma once

#include "QMCore/support/Result.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

namespace qm::standin {

/// The words of a command line. Blanks part them, except between double quotes; a backslash takes the next character
/// as it is, and "\n" is a line break.
Result<std::vector<std::string>> splitWords(std::string_view line);
/// The text as one word of a command line.
std::string quotedWord(std::string_view text);
/// A reply stays on one line by writing its line breaks as "\n" and doubling its backslashes.
std::string escapedReply(std::string_view text);
std::string unescapedReply(std::string_view line);

/// Hands out a command's words as typed values, and remembers whether one was missing or of the wrong kind.
class ScriptArguments {
public:
    explicit ScriptArguments(std::vector<std::string> words) : words(std::move(words)) {}

    void read(std::string& value);
    void read(double& value);
    void read(std::int64_t& value);
    void read(int& value);
    /// on, yes, true or 1; off, no, false or 0.
    void read(bool& value);
    template <class T>
    void read(std::optional<T>& value) {
        if (next < words.size())
            read(value.emplace());
    }
    /// All that are left.
    template <class T>
    void read(std::vector<T>& values) {
        while (next < words.size())
            read(values.emplace_back());
    }

    /// Whether the words were exactly what was read.
    bool fit() const { return !faulty && next == words.size(); }

private:
    template <class T>
    void accept(T& value, const std::optional<T>& parsed);
    std::string take();

    std::vector<std::string> words;
    std::size_t next = 0;
    bool faulty = false;
};

/// The commands a stand-in is driven by. Each command line gets one reply line: "ok", "ok TEXT" or "error WHY".
class Script {
public:
    /// The usage's first word is the command's name. The handler's parameters say which arguments it takes (see
    /// ScriptArguments), and it returns nothing, a std::string, a Result<> or a Result<std::string>:
    ///
    ///     script.add("seek SECONDS [TAB]", "Moves the playhead", [&](double seconds, std::optional<int> tab) { … });
    template <class Handler>
    void add(std::string usage, std::string purpose, Handler handler) {
        commands.push_back({usage, std::move(purpose), adapted(usage, std::function(std::move(handler)))});
    }

    /// Runs one command line, such as one that a button of the stand-in's window stands for.
    Result<std::string> run(std::string_view line);
    /// One line per command.
    std::string help() const;

private:
    using Action = std::function<Result<std::string>(ScriptArguments)>;
    struct Command {
        std::string usage;
        std::string purpose;
        Action action;
    };

    template <class Reply, class... Parameters>
    static Action adapted(const std::string& usage, std::function<Reply(Parameters...)> handler) {
        return [usage, handler = std::move(handler)](ScriptArguments arguments) -> Result<std::string> {
            std::tuple<std::decay_t<Parameters>...> values;
            std::apply([&](auto&... value) { (arguments.read(value), ...); }, values);
            if (!arguments.fit())
                return fail("usage: " + usage);
            if constexpr (std::is_void_v<Reply>) {
                std::apply(handler, std::move(values));
                return std::string();
            } else if constexpr (std::is_same_v<Reply, Result<>>) {
                return std::apply(handler, std::move(values)).map([] { return std::string(); });
            } else {
                return std::apply(handler, std::move(values));
            }
        };
    }

    std::vector<Command> commands;
};

} // namespace qm::standin
