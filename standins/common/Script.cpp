/*
 * Splits command lines into words, runs the command that the first word names, and escapes text so
 * that it fits on one line. Script::run passes the remaining words to the action that Script::add
 * wrapped around the handler. That action reads the words in order as typed values and calls the
 * handler only if ScriptArguments::fit() holds afterwards.
 */
#include "standins/common/Script.h"

#include "QMCore/support/Collections.h"
#include "QMCore/support/Numbers.h"
#include "QMCore/support/Text.h"

#include <fmt/core.h>

#include <utility>

namespace qm::standin {

namespace {

char unescaped(char afterBackslash) {
    return afterBackslash == 'n' ? '\n' : afterBackslash;
}

std::optional<bool> parseFlag(std::string_view word) {
    if (word == "on" || word == "yes" || word == "true" || word == "1")
        return true;
    if (word == "off" || word == "no" || word == "false" || word == "0")
        return false;
    return std::nullopt;
}

} // namespace

Result<std::vector<std::string>> splitWords(std::string_view line) {
    std::vector<std::string> words;
    bool inWord = false;
    bool inQuotes = false;
    // Quotes may open and close within a word: a"b c"d is the single word "ab cd". An opening
    // quote already starts a word, so a pair with nothing between gives an empty one. A backslash
    // at the very end of the line stands for itself.
    for (std::size_t at = 0; at < line.size(); ++at) {
        const char c = line[at];
        if (!inQuotes && (c == ' ' || c == '\t' || c == '\r')) {
            inWord = false;
            continue;
        }
        if (!std::exchange(inWord, true))
            words.emplace_back();
        if (c == '"')
            inQuotes = !inQuotes;
        else
            words.back() += c == '\\' && at + 1 < line.size() ? unescaped(line[++at]) : c;
    }
    if (inQuotes)
        return fail("a quote isn't closed");
    return words;
}

std::string quotedWord(std::string_view text) {
    // Backslashes are doubled before the quotes get theirs; the other way round, the backslash put
    // before a quote would be doubled too.
    return '"' + replaceAll(escapedReply(text), "\"", "\\\"") + '"';
}

std::string escapedReply(std::string_view text) {
    // Backslashes go first, or the one in each new "\n" would be doubled.
    return replaceAll(replaceAll(text, "\\", "\\\\"), "\n", "\\n");
}

std::string unescapedReply(std::string_view line) {
    std::string text;
    // One pass from left to right keeps an escaped backslash followed by an "n" from turning into
    // a line break.
    for (std::size_t at = 0; at < line.size(); ++at)
        text += line[at] == '\\' && at + 1 < line.size() ? unescaped(line[++at]) : line[at];
    return text;
}

// A missing word is only noted, so the remaining reads still run and fit() tells of it at the end.
std::string ScriptArguments::take() {
    if (next < words.size())
        return words[next++];
    faulty = true;
    return {};
}

template <class T>
void ScriptArguments::accept(T& value, const std::optional<T>& parsed) {
    faulty = faulty || !parsed;
    value = parsed.value_or(T{});
}

void ScriptArguments::read(std::string& value) {
    value = take();
}

void ScriptArguments::read(double& value) {
    accept(value, parseFinite(take()));
}

void ScriptArguments::read(std::int64_t& value) {
    accept(value, parseInt(take()));
}

void ScriptArguments::read(int& value) {
    const std::optional<std::int64_t> wide = parseInt(take());
    // Parsed with 64 bits first, so that 3000000000 counts as a fault instead of being cut to fit.
    accept(value, wide && std::in_range<int>(*wide) ? std::optional(static_cast<int>(*wide)) : std::nullopt);
}

void ScriptArguments::read(bool& value) {
    accept(value, parseFlag(take()));
}

Result<std::string> Script::run(std::string_view line) {
    const auto words = splitWords(line);
    if (!words)
        return failWith(words.error());
    // A blank line succeeds with an empty reply.
    if (words->empty())
        return std::string();
    const Command* command =
        firstWhere(commands, [&](const Command& known) { return split(known.usage, " ").front() == words->front(); });
    if (!command)
        return fail(fmt::format("no command \"{}\"; try \"help\"", words->front()));
    // A copy, since the action may add commands.
    return Action(command->action)(ScriptArguments({words->begin() + 1, words->end()}));
}

std::string Script::help() const {
    // Pads the usage to 36 columns; a longer one isn't cut.
    const auto line = [](const Command& command) { return fmt::format("{:36} {}", command.usage, command.purpose); };
    return join(mapped(commands, line), "\n");
}

} // namespace qm::standin
