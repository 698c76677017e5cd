#include "QMCore/diagnostics/LogPrivacy.h"

#include "QMCore/diagnostics/CrashReports.h"
#include "QMCore/diagnostics/GenericNames.h"
#include "QMCore/support/Json.h"
#include "QMCore/support/RawValue.h"
#include "QMCore/support/Regex.h"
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

/// Every byte but letters, digits, "-._~" and those kept as "%" and two hexadecimal digits.
std::string percentEncoded(std::string_view text, std::string_view kept) {
    std::string escaped;
    for (const char c : text)
        escaped += isAsciiDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || contains("-._~", {&c, 1}) ||
                           contains(kept, {&c, 1})
                       ? std::string(1, c)
                       : fmt::format("%{:02X}", static_cast<unsigned char>(c));
    return escaped;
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

std::string LogPrivacy::scrubCrash(std::string_view text) const {
    std::string scrubbed;
    for (const auto& [part, inJson] : CrashReports::parts(text))
        scrubbed += inJson ? scrubCrashJson(part) : scrubCrashText(part);
    return scrubbed;
}

std::string LogPrivacy::scrubCrashJson(std::string_view json) const {
    const auto scrubbed = [this](const std::string& string) {
        return CrashReports::isJsonWithin(string) ? scrubCrashJson(string) : scrubCrashText(string);
    };
    if (Json::parse(json))
        return withStringsRewritten(json, scrubbed);
    return withStringsRewritten(json, scrubbed, [this](std::string_view rest) { return scrubCrashText(rest); });
}

std::string LogPrivacy::scrubCrashText(std::string_view text) const {
    return matcher.replaced(LoggedPaths::anonymous(text, host), true);
}

std::string LogPrivacy::scrubTrace(std::string_view text) const {
    return scrubCrashText(text);
}

std::string LogPrivacy::scrubCrashName(std::string_view fileName) const {
    const auto named = CrashReports::computerIn(fileName);
    const auto code = named ? computers.find(named->computer) : computers.end();
    return code == computers.end() ? scrub(fileName) : scrub(named->before) + code->second + scrub(named->after);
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

void LogPrivacy::add(std::string_view candidate, Kind kind, Scope widest) {
    const std::string name = trimSpaces(candidate);
    const Scope scope =
        std::min({widest, learning, fromOtherPrograms && isOneWord(name) ? Scope::asWritten : Scope::text});
    if (names_.contains(name))
        return widen(name, scope);
    if (characterCount(name) < shortestName || isGenericName(name))
        return;
    const std::string code = standIn(name, kind);
    // Programs that make a file's name from another name turn its punctuation into underscores.
    for (const std::string& form : {name, flatten(name)})
        if (names_.emplace(form, code).second)
            match(form, code, scope);
    notes.emplace(code, describe(name));
    if (scope != Scope::text)
        narrowed.emplace(name, scope);
}

bool LogPrivacy::isOneWord(std::string_view name) {
    static const Regex wordOnly(R"(^\w+$)");
    return wordOnly.firstMatch(name).has_value();
}

void LogPrivacy::widen(const std::string& name, Scope scope) {
    const auto narrow = narrowed.find(name);
    if (narrow == narrowed.end() || narrow->second >= scope)
        return;
    const std::string& code = names_.at(name);
    for (const std::string& form : {name, flatten(name)})
        if (const auto known = names_.find(form); known != names_.end() && known->second == code)
            match(form, code, scope);
    if (scope == Scope::text)
        narrowed.erase(narrow);
    else
        narrow->second = scope;
}

void LogPrivacy::match(const std::string& form, const std::string& code, Scope scope) {
    matcher.add(form, code, scope);
    // As JSON may write it.
    if (contains(form, "/"))
        matcher.add(replaceAll(form, "/", "\\/"), code, scope);
    // As a file's address writes it, with more or fewer characters escaped, from either normal form.
    for (const std::string& composed : {nfc(form), nfd(form)})
        for (const std::string_view kept : {"", "!$&'()*+,;=:@"})
            if (const std::string escaped = percentEncoded(composed, kept); escaped != form)
                matcher.add(escaped, code, scope);
}

std::string LogPrivacy::standIn(std::string_view name, Kind kind) const {
    const std::string digest = hmacSHA256(key, fmt::format("{}:{}", rawValue(kind), nfc(caseless(flatten(nfc(name))))));
    return fmt::format("{}-{}", rawValue(kind), hexText(digest.substr(0, codeBytes)));
}

} // namespace qm
