/*
 * Wraps ICU's regular expressions for UTF-8 text. A pattern is compiled once and shared by the
 * copies of its Regex; each matching call then makes its own Search, which holds the changing
 * state of one pass. Matches come back as byte offsets with copied group texts, so they outlive
 * the searched text. Replacement builds on the list of all matches.
 */
#include "QMCore/support/Regex.h"

#include <fmt/core.h>
#include <unicode/regex.h>

#include <stdexcept>

namespace qm {

struct Regex::Compiled {
    std::unique_ptr<icu::RegexPattern> pattern;
};

namespace {

/// One search through one text, which is read in place so that offsets count its bytes.
class Search {
public:
    // The text's bytes and the pattern are referred to, not copied, so both must outlive the
    // search. Members are initialized in declared order, which is why status stands before the
    // source and matcher that use it.
    Search(const icu::RegexPattern& pattern, std::string_view text)
        : text(text), source(utext_openUTF8(nullptr, text.data(), std::ssize(text), &status)),
          matcher(pattern.matcher(status)) {
        matcher->reset(source.getAlias());
    }

    // Each call goes on from the match before. ICU calls do nothing once status holds an error, so
    // a search that fails reads as no match.
    std::optional<RegexMatch> next() { return result(matcher->find(status) != 0); }
    std::optional<RegexMatch> whole() { return result(matcher->matches(status) != 0); }

private:
    std::optional<RegexMatch> result(bool found) {
        if (!found)
            return std::nullopt;
        RegexMatch match{
            static_cast<std::size_t>(matcher->start64(status)), static_cast<std::size_t>(matcher->end64(status)), {}};
        for (std::int32_t group = 0; group <= matcher->groupCount(); ++group) {
            auto& captured = match.groups.emplace_back();
            // ICU gives -1 as the start of a group that took no part. With "(a)|(b)" on "b", group
            // 1 stays absent and group 2 is "b".
            if (const std::int64_t begin = matcher->start64(group, status); begin >= 0)
                captured = text.substr(begin, matcher->end64(group, status) - begin);
        }
        return match;
    }

    UErrorCode status = U_ZERO_ERROR;
    std::string_view text;
    icu::LocalUTextPointer source;
    std::unique_ptr<icu::RegexMatcher> matcher;
};

} // namespace

std::string RegexMatch::operator[](std::size_t group) const {
    // A group number past the last one gives empty text as well.
    return group < groups.size() ? groups[group].value_or("") : "";
}

Regex::Regex(std::string_view pattern, RegexOptions options) {
    const auto regex = compile(pattern, options);
    if (!regex)
        throw std::invalid_argument(regex.error().description);
    compiled = regex->compiled;
}

Result<Regex> Regex::compile(std::string_view pattern, RegexOptions options) {
    const std::uint32_t flags =
        (options.ignoreCase ? UREGEX_CASE_INSENSITIVE : 0) | (options.anchorsMatchLines ? UREGEX_MULTILINE : 0);
    // ICU compiles from UTF-16, though the searched text stays UTF-8.
    const auto source = icu::UnicodeString::fromUTF8({pattern.data(), static_cast<std::int32_t>(pattern.size())});
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexPattern> made(icu::RegexPattern::compile(source, flags, status));
    if (U_FAILURE(status))
        return fail(fmt::format("the regular expression doesn't compile: {}", u_errorName(status)));
    return Regex(std::make_shared<const Compiled>(Compiled{std::move(made)}));
}

std::string Regex::escaped(std::string_view text) {
    // The minus and ampersand have a meaning only inside a bracketed set. Bytes of non-ASCII
    // characters can't equal any of these, so they pass unchanged: "a.é" becomes "a\.é".
    constexpr std::string_view special = R"(\^$.|?*+()[]{}-&)";
    std::string pattern;
    for (const char c : text) {
        if (special.find(c) != std::string_view::npos)
            pattern += '\\';
        pattern += c;
    }
    return pattern;
}

std::optional<RegexMatch> Regex::firstMatch(std::string_view text) const {
    return Search(*compiled->pattern, text).next();
}

std::optional<RegexMatch> Regex::wholeMatch(std::string_view text) const {
    // The match must span the text, so other alternatives are tried: "a|ab" on "ab" gives "ab"
    // here but "a" from firstMatch().
    return Search(*compiled->pattern, text).whole();
}

std::vector<RegexMatch> Regex::allMatches(std::string_view text) const {
    Search search(*compiled->pattern, text);
    std::vector<RegexMatch> matches;
    // ICU moves on after an empty match, so the loop ends for patterns such as "a*" too.
    while (auto match = search.next())
        matches.push_back(std::move(*match));
    return matches;
}

std::string Regex::replaceAll(std::string_view text,
                              const std::function<std::string(const RegexMatch&)>& replacement) const {
    std::string replaced;
    std::size_t copied = 0;
    for (const RegexMatch& match : allMatches(text)) {
        // Copies the gap since the last match, then the callback's text as it is, with no "$1"
        // expansion. Replacing digits in "a1b2" by "#" adds "a", "#", "b", "#".
        replaced += text.substr(copied, match.begin - copied);
        replaced += replacement(match);
        copied = match.end;
    }
    return replaced.append(text.substr(copied));
}

} // namespace qm
