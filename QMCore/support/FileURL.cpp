#include "QMCore/support/FileURL.h"

#include "QMCore/support/Text.h"
#include "QMCore/support/Unicode.h"

#include <fmt/core.h>

#include <charconv>

namespace qm::FileURL {

namespace {

constexpr std::string_view scheme = "file://";

bool standsForItself(char c) {
    return isAsciiDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || contains("/-._~", {&c, 1});
}

} // namespace

std::optional<Path> path(std::string_view address) {
    if (!address.starts_with(scheme))
        return std::nullopt;
    const std::string_view hostAndPath = address.substr(0, address.find_first_of("?#")).substr(scheme.size());
    const std::size_t start = hostAndPath.find('/');
    const auto decoded = start == std::string_view::npos ? std::nullopt : percentDecoded(hostAndPath.substr(start));
    return decoded ? std::optional(Path(*decoded)) : std::nullopt;
}

std::string address(const Path& path) {
    std::string text(scheme);
    // Escaping works byte by byte, so "é" in UTF-8 becomes "%C3%A9". The cast keeps bytes above 7F
    // from being formatted as negative numbers.
    for (const char c : path.string())
        text += standsForItself(c) ? std::string(1, c) : fmt::format("%{:02X}", static_cast<unsigned char>(c));
    return text;
}

std::optional<std::string> percentDecoded(std::string_view text) {
    std::string bytes;
    for (std::size_t index = 0; index < text.size(); ++index) {
        if (text[index] != '%') {
            bytes += text[index];
            continue;
        }
        const std::string_view digits = text.substr(index + 1, 2);
        const char* end = digits.data() + digits.size();
        unsigned char byte = 0;
        // Comparing `ptr` with the end refuses "%4G", where parsing stops after one digit. "%00"
        // is refused too, so no escape can put a null byte into the text.
        if (digits.size() != 2 || std::from_chars(digits.data(), end, byte, 16).ptr != end || byte == 0)
            return std::nullopt;
        bytes += static_cast<char>(byte);
        index += 2;
    }
    return isValidUtf8(bytes) ? std::optional(bytes) : std::nullopt;
}

} // namespace qm::FileURL
