#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qm::BigEndian {

/// Appends the low `width` bytes of the value.
inline void write(std::uint64_t value, int width, std::string& into) {
    for (int shift = 8 * (width - 1); shift >= 0; shift -= 8)
        into.push_back(static_cast<char>(value >> shift));
}

/// The number that up to four bytes make.
inline std::uint32_t read(std::string_view bytes) {
    std::uint32_t value = 0;
    for (const char byte : bytes)
        value = value << 8 | static_cast<std::uint8_t>(byte);
    return value;
}

} // namespace qm::BigEndian
