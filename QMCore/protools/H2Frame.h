#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

/// One HTTP/2 frame.
struct H2Frame {
    /// A peer may send numbers beyond these, which are carried as they are.
    enum class Kind : std::uint8_t {
        data,
        headers,
        priority,
        rstStream,
        settings,
        pushPromise,
        ping,
        goAway,
        windowUpdate,
        continuation,
    };

    struct Header {
        std::size_t length = 0;
        Kind type = Kind::data;
        std::uint8_t flags = 0;
        std::uint32_t stream = 0;
    };

    struct Setting {
        std::uint16_t id = 0;
        std::uint32_t value = 0;
    };

    static constexpr std::uint8_t endStream = 0x01;
    static constexpr std::uint8_t ack = 0x01;
    static constexpr std::uint8_t endHeaders = 0x04;
    static constexpr std::uint8_t padded = 0x08;
    static constexpr std::uint8_t priorityFlag = 0x20;

    static constexpr std::uint16_t enablePush = 2;
    static constexpr std::uint16_t initialWindowSize = 4;
    static constexpr std::uint16_t maxFrameSize = 5;

    static constexpr std::string_view preface = "PRI * HTTP/2.0\r\n\r\nSM\r\n\r\n";
    static constexpr std::size_t headerSize = 9;
    /// Stream ids and window increments have 31 bits.
    static constexpr std::uint32_t lastStream = 0x7FFF'FFFF;

    Kind type = Kind::data;
    std::uint8_t flags = 0;
    std::uint32_t stream = 0;
    /// Less than 2^24 bytes.
    std::string payload = {};

    /// Reads the `headerSize` bytes that begin a frame.
    static Header header(std::string_view bytes);
    static H2Frame settings(const std::vector<Setting>& entries);
    static H2Frame windowUpdate(std::uint32_t stream, std::uint32_t increment);

    std::string encoded() const;
    bool has(std::uint8_t flag) const { return (flags & flag) != 0; }
    /// A DATA frame's payload without its padding; empty when the padding claims all of it, or more.
    std::string_view dataPayload() const;
    /// The whole entries of a SETTINGS frame.
    std::vector<Setting> settingEntries() const;

    bool operator==(const H2Frame&) const = default;
};

} // namespace qm
