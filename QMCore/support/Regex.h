#pragma once

#include "QMCore/support/Result.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

struct RegexOptions {
    bool ignoreCase = false;
    bool anchorsMatchLines = false;
};

struct RegexMatch {
    /// Byte offsets into the searched text.
    std::size_t begin = 0;
    std::size_t end = 0;
    /// The whole match, then each group; absent for a group that took no part.
    std::vector<std::optional<std::string>> groups;

    /// A group's text, empty when it took no part.
    std::string operator[](std::size_t group) const;
};

/// A compiled regular expression in ICU's syntax. Immutable, so any thread may use it.
class Regex {
public:
    /// For patterns written in the source, where one that doesn't compile is a programming error and throws.
    explicit Regex(std::string_view pattern, RegexOptions options = {});
    static Result<Regex> compile(std::string_view pattern, RegexOptions options = {});
    /// A pattern that matches exactly this text.
    static std::string escaped(std::string_view text);

    std::optional<RegexMatch> firstMatch(std::string_view text) const;
    std::optional<RegexMatch> wholeMatch(std::string_view text) const;
    std::vector<RegexMatch> allMatches(std::string_view text) const;
    std::string replaceAll(std::string_view text,
                           const std::function<std::string(const RegexMatch&)>& replacement) const;

private:
    struct Compiled;
    explicit Regex(std::shared_ptr<const Compiled> compiled) : compiled(std::move(compiled)) {}

    std::shared_ptr<const Compiled> compiled;
};

} // namespace qm
