/*
 * Reads the feed's JSON and picks the release with the highest build. newest() has decoded() check
 * each entry's fields and isNewer() compare the builds as lists of numbers. A single entry that
 * fails its checks fails the whole feed.
 */
#include "QMHost/portable/updates/UpdateFeed.h"

#include "QMCore/support/Json.h"
#include "QMCore/support/Numbers.h"
#include "QMCore/support/Text.h"
#include "QMCore/support/Unicode.h"

#include <algorithm>

namespace qm::host::UpdateFeed {
namespace {

// In bytes of UTF-8, so fewer characters fit when they aren't ASCII.
constexpr std::size_t longestVersion = 40;

/// Without trailing zeros, so that 2.0 is 2.
std::optional<std::vector<std::int64_t>> numbersOf(std::string_view build) {
    std::vector<std::int64_t> numbers;
    for (const std::string& piece : split(build, ".")) {
        const std::optional<std::int64_t> number = parseInt(piece);
        // One bad piece spoils the whole build: 1.-2 fails for its sign.
        if (!number || !isAsciiDigits(piece))
            return std::nullopt;
        numbers.push_back(*number);
    }
    while (!numbers.empty() && numbers.back() == 0)
        numbers.pop_back();
    return numbers;
}

/// The version goes into the menu and the log as it is.
bool fitsInALine(const std::string& version) {
    const auto breaksLine = [](char32_t point) { return point < U' ' || isLineBreak(point); };
    return !version.empty() && version.size() <= longestVersion &&
           std::ranges::none_of(codePoints(version), breaksLine);
}

Result<Release> decoded(const Json& entry) {
    JsonFields fields(entry);
    const Release release{.item = {.displayVersion = fields.required<std::string>("version"),
                                   .version = fields.required<std::string>("build"),
                                   .notes = fields.optional<std::string>("notes").value_or("")},
                          .url = fields.required<std::string>("url"),
                          .length = fields.required<std::int64_t>("length"),
                          .signature = fields.required<std::string>("signature")};
    if (!fitsInALine(release.item.displayVersion))
        fields.reject("version", "isn't one short line");
    if (!numbersOf(release.item.version))
        fields.reject("build", "isn't a build number");
    // The progress of a download is divided by this length, so zero mustn't pass.
    if (release.length <= 0 || release.length > Release::greatestLength)
        fields.reject("length", "is out of range");
    return fields.finish(release);
}

} // namespace

Result<std::optional<Release>> newest(std::string_view feed) {
    const Result<Json> json = Json::parse(feed);
    if (!json || !(*json)["releases"].isArray())
        return fail("it isn't a list of releases");

    std::optional<Release> best;
    for (const Json& entry : (*json)["releases"].elements()) {
        const Result<Release> release = decoded(entry);
        if (!release)
            return failWith(release.error());
        // Of two entries with equal builds the first listed stays.
        if (!best || isNewer(release->item.version, best->item.version))
            best = *release;
    }
    return best;
}

bool isNewer(std::string_view build, std::string_view than) {
    const auto ours = numbersOf(build);
    const auto theirs = numbersOf(than);
    // Numbers are compared from the left, so 1.10 is newer than 1.9, and 1.2.1 than 1.2, which is
    // merely its beginning. 2.0 and 2 are equal, and neither is newer.
    return ours && theirs && *ours > *theirs;
}

} // namespace qm::host::UpdateFeed
