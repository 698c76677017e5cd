#include "QMCore/diagnostics/LogPrivacy.h"

#include "QMCore/diagnostics/GenericNames.h"
#include "QMCore/support/RawValue.h"
#include "QMCore/support/Text.h"

#include <fmt/core.h>
#include <sodium.h>

#include <algorithm>
#include <array>
#include <utility>

namespace qm {
namespace {

/// Anything shorter would be found all over the log's own words.
constexpr std::size_t shortestName = 4;
constexpr std::size_t codeBytes = 3;

std::string hmacSHA256(std::string_view key, std::string_view message) {
    const auto bytes = [](std::string_view text) { return reinterpret_cast<const unsigned char*>(text.data()); };
    crypto_auth_hmacsha256_state state;
    crypto_auth_hmacsha256_init(&state, bytes(key), key.size());
    crypto_auth_hmacsha256_update(&state, bytes(message), message.size());
    std::array<unsigned char, crypto_auth_hmacsha256_BYTES> digest{};
    crypto_auth_hmacsha256_final(&state, digest.data());
    return {digest.begin(), digest.end()};
}

} // namespace

std::string_view rawValue(LogPrivacy::Kind kind) {
    constexpr std::array<std::string_view, 6> prefixes{"SESSION", "CLIP", "MOVIE", "FILE", "FOLDER", "DRIVE"};
    return rowOf(prefixes, kind);
}

std::string LogPrivacy::newSecret() {
    std::string secret(secretSize, '\0');
    randombytes_buf(secret.data(), secret.size());
    return secret;
}

LogPrivacy::LogPrivacy(std::string secret, LoggedPaths::Host host) : key(std::move(secret)), host(std::move(host)) {
    if (this->host.bundle.isAbsolute())
        bundlePieces = split(nfc(plain(this->host.bundle.string())), "/");
}

std::string LogPrivacy::scrub(std::string_view text) const {
    return matcher.replaced(LoggedPaths::anonymous(text, host));
}

std::string LogPrivacy::legend() const {
    std::string text =
        "The names in this pack (sessions, clips, movies, files, folders, drives) were replaced on the Mac before it "
        "was\n"
        "sent. The same name has the same stand-in in every file and every send from that Mac. A stand-in can't be\n"
        "turned back into its name.\n";
    for (const auto& [code, note] : notes)
        text += fmt::format("{} · {}\n", code, note);
    return text;
}

std::string LogPrivacy::flatten(std::string_view text) {
    std::string flat;
    for (const std::string& character : characters(text)) {
        const char32_t base = codePoints(character).front();
        flat += isLetter(base) || isNumber(base) || character == " " || character == "-" ? character : "_";
    }
    return flat;
}

std::string LogPrivacy::describe(std::string_view name) {
    const auto hasAny = [&](std::string_view marks) { return name.find_first_of(marks) != std::string_view::npos; };
    const std::pair<bool, const char*> features[]{
        {hasAny("'") || contains(name, "\u2019"), "an apostrophe"},
        {hasAny("\""), "a quote mark"},
        {hasAny(" "), "spaces"},
        {std::ranges::any_of(name, [](unsigned char byte) { return byte >= 0x80; }),
         "characters beyond plain English (accents, symbols)"},
        {hasAny(":/\\"), "a colon or slash"},
        {name.starts_with(' ') || name.ends_with(' ') || name.ends_with('.'), "a space or dot at an end"},
        {hasAny("&#%@!$*?|<>"), "a symbol (& # % @ ! $ * ? | < >)"}};
    std::vector<std::string> parts;
    for (const auto& [present, words] : features)
        if (present)
            parts.emplace_back(words);
    return fmt::format("{} characters{}{}", characterCount(name), parts.empty() ? "" : " · ", join(parts, ", "));
}

void LogPrivacy::add(std::string_view candidate, Kind kind) {
    const std::string name = trimSpaces(candidate);
    if (names_.contains(name) || characterCount(name) < shortestName || isGenericName(name))
        return;
    const std::string code = standIn(name, kind);
    // Programs that make a file's name from another name turn its punctuation into underscores.
    for (const std::string& form : {name, flatten(name)})
        if (names_.emplace(form, code).second) {
            matcher.add(form, code);
            // As JSON may write it.
            if (contains(form, "/"))
                matcher.add(replaceAll(form, "/", "\\/"), code);
        }
    notes.emplace(code, describe(name));
}

std::string LogPrivacy::standIn(std::string_view name, Kind kind) const {
    const std::string digest = hmacSHA256(key, fmt::format("{}:{}", rawValue(kind), nfc(caseless(flatten(nfc(name))))));
    return fmt::format("{}-{}", rawValue(kind), hexText(digest.substr(0, codeBytes)));
}

} // namespace qm
