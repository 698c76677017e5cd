/*
 * Matches identifiers, preference domains, folder names and app names against fixed prefixes and
 * suffixes, and takes the major version from what is left. The functions share only the constants
 * and keep no state, so they can be called in any order. A name that doesn't fit gives no value
 * rather than an error. The Connect folder is worked out separately, from the setting's text
 * alone, without looking at the disk.
 */
#include "QMCore/rx/RXEdition.h"

#include "QMCore/support/FileURL.h"
#include "QMCore/support/Numbers.h"
#include "QMCore/support/Path.h"
#include "QMCore/support/Text.h"
#include "QMCore/support/Unicode.h"

#include <fmt/core.h>

#include <algorithm>

namespace qm::RXEdition {

namespace {

constexpr std::string_view bundlePrefix = "com.izotope.RX";
constexpr std::string_view domainPrefix = "com.izotope.rx";
constexpr std::string_view namePrefix = "RX ";
constexpr std::string_view sessionDataSuffix = " Audio Editor Session Data";
constexpr std::int64_t proVersion = 10;

std::optional<std::int64_t> versionOfDigits(std::string_view text) {
    return isAsciiDigits(text) ? parseInt(text) : std::nullopt;
}

} // namespace

bool isEditor(std::string_view bundleID) {
    if (!bundleID.starts_with(bundlePrefix))
        return false;
    const std::string_view rest = bundleID.substr(bundlePrefix.size());
    // "com.izotope.RX10" leaves "10". The bare prefix leaves nothing, and all_of is true for an
    // empty range, so emptiness has to be tested first.
    return rest == "Pro" || (!rest.empty() && std::ranges::all_of(codePoints(rest), isNumber));
}

std::optional<std::int64_t> versionOfBundleID(std::string_view bundleID) {
    if (!isEditor(bundleID))
        return std::nullopt;
    const std::string_view rest = bundleID.substr(bundlePrefix.size());
    return rest == "Pro" ? proVersion : versionOfDigits(rest);
}

std::optional<std::int64_t> versionOfPreferencesDomain(std::string_view domain) {
    // The domain is compared in lower case, so "com.izotope.RXPro" and "com.izotope.rxpro" both
    // match here, while isEditor is strict about case.
    const std::string lower = lowercased(domain);
    if (!lower.starts_with(domainPrefix))
        return std::nullopt;
    const std::string rest = lower.substr(domainPrefix.size());
    return rest == "pro" ? proVersion : versionOfDigits(rest);
}

std::optional<std::int64_t> versionOfSessionDataFolder(std::string_view name) {
    if (!name.starts_with(namePrefix))
        return std::nullopt;
    // The prefix goes before the suffix is tested, so the two can't share a space: "RX Audio
    // Editor Session Data" leaves "Audio Editor Session Data", which lacks the suffix's leading
    // space and gives no version.
    name.remove_prefix(namePrefix.size());
    return name.ends_with(sessionDataSuffix) ? parseInt(withoutSuffix(name, sessionDataSuffix)) : std::nullopt;
}

std::optional<std::int64_t> versionOfAppName(std::string_view name) {
    // The prefix may stand anywhere, and its first occurrence decides. "iZotope RX 10 Audio
    // Editor" leaves "10 Audio Editor", which is cut at the first character that isn't a number,
    // giving 10.
    const std::size_t at = name.find(namePrefix);
    if (at == std::string_view::npos)
        return std::nullopt;
    std::u32string number = codePoints(name.substr(at + namePrefix.size()));
    number.erase(std::ranges::find_if_not(number, isNumber), number.end());
    return versionOfDigits(utf8(number));
}

std::string sessionDataFolderName(std::int64_t version) {
    return fmt::format("{}{}{}", namePrefix, version, sessionDataSuffix);
}

std::optional<std::string> customConnectFolder(const std::optional<std::string>& sessionData, std::string_view usual,
                                               std::string_view home) {
    std::string text = trimSpacesAndNewlines(sessionData.value_or(""));
    if (const auto path = FileURL::path(text))
        text = path->string();
    // This follows the URL step, so it works on a plain path. With the home "/Users/me", "~/Audio"
    // becomes "/Users/me/Audio"; a form such as "~other/Audio" isn't expanded.
    if (text == "~" || text.starts_with("~/"))
        text.replace(0, 1, home);
    const Path chosen(text);
    if (!chosen.isAbsolute() || chosen == Path(usual))
        return std::nullopt;
    return (chosen / "Connect").string();
}

} // namespace qm::RXEdition
