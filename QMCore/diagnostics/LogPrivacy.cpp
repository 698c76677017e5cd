#include "QMCore/diagnostics/LogPrivacy.h"

#include "QMCore/diagnostics/CrashReports.h"
#include "QMCore/diagnostics/GenericNames.h"
#include "QMCore/support/Collections.h"
#include "QMCore/support/RawValue.h"
#include "QMCore/support/Regex.h"
#include "QMCore/support/Text.h"

#include <fmt/core.h>
#include <sodium.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <array>
#include <utility>

namespace qm {
namespace {

/// Anything shorter would be found all over the log's own words, counted as wide characters count twice: two of
/// Chinese or Japanese make a whole name.
constexpr std::size_t shortestName = 4;
constexpr std::size_t codeBytes = 3;

/// The kinds in the order in which they win: a path's pieces first, as nearly every text of a pack holds the paths
/// that a name is met in, so that a session's folder has the folder's code whichever texts a pack holds.
constexpr std::array precedence{LogPrivacy::Kind::drive, LogPrivacy::Kind::folder, LogPrivacy::Kind::movie,
                                LogPrivacy::Kind::file,  LogPrivacy::Kind::clip,   LogPrivacy::Kind::session};

bool isWide(char32_t point) {
    const auto width = u_getIntPropertyValue(static_cast<UChar32>(point), UCHAR_EAST_ASIAN_WIDTH);
    return width == U_EA_WIDE || width == U_EA_FULLWIDTH;
}

bool winsOver(LogPrivacy::Kind kind, LogPrivacy::Kind than) {
    return std::ranges::find(precedence, kind) < std::ranges::find(precedence, than);
}

/// What makes two spellings one name: case, normal form and the punctuation that flattening turns into underscores.
std::string canonical(std::string_view name) {
    return nfc(caseless(LogPrivacy::flatten(nfc(name))));
}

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
    // This user's own, which the views write as "USER" where a path begins at the home, but other paths hold too.
    for (const std::string& user : {this->host.home.name(), this->host.resolvedHome.name(), this->host.loginName})
        if (!user.empty() && user != "/")
            users.insert(user);
    if (this->host.bundle.isAbsolute())
        bundlePieces = split(
            nfc(LoggedPaths::withUserAsUSER(views(Source::ownLog, this->host.bundle.string()).front().decoded.text())),
            "/");
}

std::string LogPrivacy::scrub(Source source, std::string_view text) const {
    const bool others = source == Source::otherProgram || source == Source::crashReport;
    std::vector<DecodedText::Edit> edits;
    for (View& view : views(source, text)) {
        for (const auto& [begin, end, code] : settled().matcher.found(view.decoded.text(), others))
            edits.push_back({view.decoded.raw({begin, end}), *code});
        append(edits, std::move(view.homes));
    }
    // Codes are plain ASCII, which every spelling writes as it is.
    return DecodedText::rewrite(text, std::move(edits));
}

std::string LogPrivacy::scrubName(Source source, std::string_view fileName) const {
    const auto& codes = settled().computers;
    const auto named = source == Source::crashReport ? CrashReports::computerIn(fileName) : std::nullopt;
    const auto code = named ? codes.find(named->computer) : codes.end();
    if (code == codes.end())
        return scrub(Source::ownLog, fileName);
    return scrub(Source::ownLog, named->before) + code->second + scrub(Source::ownLog, named->after);
}

std::string LogPrivacy::legend() const {
    std::string text =
        "The names in this pack (sessions, clips, movies, files, folders, drives) were replaced on the Mac before it "
        "was\n"
        "sent. The same name has the same stand-in in every file and every send from that Mac. A stand-in can't be\n"
        "turned back into its name.\n";
    for (const auto& [code, note] : settled().notes)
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
    // A text names the same things many times over.
    if (refused.contains(name))
        return;
    if (const auto known = lexicon.find(canonical(name));
        (known == lexicon.end() || !known->second.written.contains(name)) &&
        (!isLongEnough(name) || isGenericName(name))) {
        refused.insert(name);
        return;
    }
    const Scope bySource = source == Source::crashReport                       ? Scope::crashReports
                           : source == Source::otherProgram && isOneWord(name) ? Scope::asWritten
                                                                               : Scope::text;
    record(name, kind, std::min({widest, reach, bySource}), true);
}

LogPrivacy::Entry& LogPrivacy::record(const std::string& name, Kind kind, Scope scope, bool searched) {
    Entry& entry = lexicon[canonical(name)];
    if (entry.written.empty() || winsOver(kind, entry.kind))
        entry.kind = kind;
    entry.scope = std::max(entry.scope, scope);
    entry.searched = entry.searched || searched;
    entry.written.insert(name);
    entry.spellings.insert(name);
    // Programs that make a file's name from another name turn its punctuation into underscores.
    entry.spellings.insert(flatten(name));
    settledEntries.reset();
    return entry;
}

bool LogPrivacy::isOneWord(std::string_view name) {
    static const Regex wordOnly(R"(^\w+$)");
    return wordOnly.firstMatch(name).has_value();
}

bool LogPrivacy::isLongEnough(std::string_view name) {
    std::size_t width = 0;
    for (const std::string& character : characters(name))
        width += isWide(codePoints(character).front()) ? 2 : 1;
    return width >= shortestName;
}

std::string LogPrivacy::standIn(std::string_view canonical, Kind kind, std::size_t bytes) const {
    const std::string digest = hmacSHA256(key, fmt::format("{}:{}", rawValue(kind), canonical));
    return fmt::format("{}-{}", rawValue(kind), hexText(digest.substr(0, bytes)));
}

const LogPrivacy::Settled& LogPrivacy::settled() const {
    if (!settledEntries)
        settledEntries = settle();
    return *settledEntries;
}

LogPrivacy::Settled LogPrivacy::settle() const {
    // A code is as long as it must be for no two names of the pack to share one.
    std::map<std::string, std::string> codes;
    for (std::size_t bytes = codeBytes; codes.size() < lexicon.size(); ++bytes) {
        std::map<std::string, std::vector<std::string>> byCode;
        for (const auto& [name, entry] : lexicon)
            if (!codes.contains(name))
                byCode[standIn(name, entry.kind, bytes)].push_back(name);
        for (const auto& [code, names] : byCode)
            if (names.size() == 1)
                codes.emplace(names.front(), code);
    }
    Settled settled;
    if (!host.loginName.empty())
        // Wherever other programs name the user, as a login or in a share's path.
        settled.matcher.add(host.loginName, "USER", Scope::crashReports);
    for (const std::string& user : users)
        settled.matcher.add(user, "USER", Scope::path);
    for (const auto& [name, entry] : lexicon) {
        const std::string& code = codes.at(name);
        settled.notes.emplace(code, describe(*entry.written.begin()));
        if (entry.searched)
            for (const std::string& spelling : entry.spellings) {
                settled.names.emplace(spelling, code);
                settled.matcher.add(spelling, code, entry.scope);
            }
        if (entry.computer)
            for (const std::string& written : entry.written)
                if (computers.contains(written)) {
                    settled.computers.emplace(written, code);
                    settled.matcher.add(written + ".local", code + ".local");
                }
    }
    return settled;
}

} // namespace qm
