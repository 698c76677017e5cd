/*
 * Names a movie's proxy files and builds the ffmpeg command that writes them. The name carries a
 * hash of the movie's name, size and modification time, so the constructor works out the key
 * first, then the paths, then the arguments. madeBy() and stale() take the output name apart again
 * and therefore depend on how the constructor places its hyphens.
 */
#include "QMCore/proxies/ProxyPlan.h"

#include "QMCore/support/Collections.h"
#include "QMCore/support/Numbers.h"
#include "QMCore/support/Unicode.h"

#include <fmt/core.h>

namespace qm {
namespace {

constexpr std::size_t keyLength = 16;

std::string keyOf(std::string_view name, const ProxyPlan::Movie& movie) {
    return ProxyPlan::key(fmt::format("{}|{}|{}", name, movie.size, saturatingInt(movie.modified.since1970)));
}

/// A proxy's name without its ending.
std::string baseName(std::string_view movieName, std::string_view key, std::int64_t height) {
    return fmt::format("{}-{}-{}p", ProxyPlan::safeName(Path(movieName).stem()), key, height);
}

bool staysInName(const std::string& character) {
    if (character == " " || character == "_" || character == ".")
        return true;
    // The first code point decides for the whole character, so a letter followed by combining
    // accents stays in one piece.
    const std::u32string points = codePoints(character);
    return !points.empty() && (isLetter(points.front()) || isNumber(points.front()));
}

} // namespace

ProxyPlan::ProxyPlan(const Movie& source, const Path& cacheFolder, std::int64_t height, std::string_view startTimecode)
    : movie(source.path) {
    // Composing the name first gives one key and one file name whether the accents arrive composed
    // or decomposed. The legacy name below uses the movie's name and path as given.
    const std::string composedName = nfc(movie.name());
    versionKey = keyOf(composedName, source);
    const std::string base = baseName(composedName, versionKey, height);
    output = cacheFolder / (base + ".mov");
    partial = cacheFolder / (base + ".partial.mov");
    legacyOutput = cacheFolder / (baseName(movie.name(), keyOf(movie.string(), source), height) + ".mov");
    // clang-format off
    arguments = {"-hide_banner", "-nostdin", "-y",
                 "-i", movie.string(),
                 "-an",
                 "-vf", fmt::format("scale=-2:{}", height),
                 "-pix_fmt", "p210le",
                 "-c:v", "prores_videotoolbox",
                 "-profile:v", "proxy",
                 "-allow_sw", "1",
                 "-timecode", std::string(startTimecode),
                 // Every frame at the source's own time: no shift to the picture's start, no frames made up or
                 // dropped for a constant rate, and ticks fine enough for a start off the frame grid.
                 "-copyts", "-fps_mode", "passthrough", "-enc_time_base", "-1",
                 partial.string()};
    // clang-format on
}

ProxyPlan ProxyPlan::madeBy(std::string_view maker) const {
    ProxyPlan own = *this;
    const std::string name = output.name();
    // The height follows the last hyphen. With the maker "A-B", "Mix-<key>-720p.mov" becomes
    // "Mix-<key>-A_B.720p.partial.mov": safeName() replaces the maker's own hyphen, so it can't be
    // taken for a separator.
    const std::size_t heightStart = name.rfind('-');
    own.partial = output.parent() / fmt::format("{}-{}.{}.partial.mov", name.substr(0, heightStart), safeName(maker),
                                                Path(name.substr(heightStart + 1)).stem());
    // The constructor puts the partial file last among the arguments, and this replacement relies
    // on that.
    own.arguments.back() = own.partial.string();
    return own;
}

std::array<std::string, 2> ProxyPlan::fileNames() const {
    return {output.name(), legacyOutput.name()};
}

std::vector<Path> ProxyPlan::stale(const std::vector<Path>& files) const {
    const std::string own = nfc(output.name());
    // safeName() leaves no hyphen in the movie's part, so the prefix ends at the first one: "Mix-"
    // doesn't match "Mix_2-<key>-720p.mov". A file under the older naming can match too, as its
    // key has the same form.
    const std::string prefix = own.substr(0, own.find("-" + versionKey + "-")) + "-";
    return filtered(files, [&](const Path& file) {
        const std::string name = nfc(file.name());
        return name != own && name.starts_with(prefix) && name.ends_with(".mov") &&
               isKey(name.substr(prefix.size(), keyLength));
    });
}

std::string ProxyPlan::key(std::string_view text) {
    std::uint64_t hash = 0xcbf29ce484222325;
    for (const char byte : text)
        hash = (hash ^ static_cast<unsigned char>(byte)) * 0x100000001b3;
    return fmt::format("{:016x}", hash);
}

bool ProxyPlan::isKey(std::string_view text) {
    return text.size() == keyLength && text.find_first_not_of("0123456789abcdefABCDEF") == std::string_view::npos;
}

std::string ProxyPlan::safeName(std::string_view text) {
    std::string safe;
    for (const std::string& character : characters(text))
        safe += staysInName(character) ? character : "_";
    return safe;
}

} // namespace qm
