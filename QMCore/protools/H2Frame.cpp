/*
 * Builds HTTP/2 frames, writes them as bytes and takes apart what arrives. A receiver reads the
 * nine header bytes first, learns the payload's length from them, and then interprets the payload
 * by kind.
 */
#include "QMCore/protools/H2Frame.h"

#include "QMCore/protools/BigEndian.h"

namespace qm {

// Needs all nine bytes. The mask drops the reserved top bit of the stream id.
H2Frame::Header H2Frame::header(std::string_view bytes) {
    return {.length = BigEndian::read(bytes.substr(0, 3)),
            .type = static_cast<Kind>(bytes[3]),
            .flags = static_cast<std::uint8_t>(bytes[4]),
            .stream = BigEndian::read(bytes.substr(5, 4)) & lastStream};
}

H2Frame H2Frame::settings(const std::vector<Setting>& entries) {
    // The stream stays 0, since settings concern the whole connection.
    H2Frame frame{.type = Kind::settings};
    for (const Setting& entry : entries) {
        BigEndian::write(entry.id, 2, frame.payload);
        BigEndian::write(entry.value, 4, frame.payload);
    }
    return frame;
}

H2Frame H2Frame::windowUpdate(std::uint32_t stream, std::uint32_t increment) {
    H2Frame frame{.type = Kind::windowUpdate, .stream = stream};
    BigEndian::write(increment & lastStream, 4, frame.payload);
    return frame;
}

std::string H2Frame::encoded() const {
    std::string bytes;
    bytes.reserve(headerSize + payload.size());
    // Three bytes hold the length, hence the limit on the payload.
    BigEndian::write(payload.size(), 3, bytes);
    bytes.push_back(static_cast<char>(type));
    bytes.push_back(static_cast<char>(flags));
    BigEndian::write(stream & lastStream, 4, bytes);
    bytes += payload;
    return bytes;
}

std::string_view H2Frame::dataPayload() const {
    const std::string_view bytes = payload;
    if (!has(padded) || bytes.empty())
        return bytes;
    // The first byte counts the padding at the end: of 10 bytes with a count of 3, the overhead is
    // 4 and bytes 1 to 6 remain.
    const std::size_t overhead = 1 + BigEndian::read(bytes.substr(0, 1));
    return bytes.size() > overhead ? bytes.substr(1, bytes.size() - overhead) : std::string_view();
}

std::vector<H2Frame::Setting> H2Frame::settingEntries() const {
    constexpr std::size_t entrySize = 6;
    std::vector<Setting> entries;
    // A remainder of fewer than six bytes is ignored.
    for (std::string_view rest = payload; rest.size() >= entrySize; rest.remove_prefix(entrySize))
        entries.push_back({.id = static_cast<std::uint16_t>(BigEndian::read(rest.substr(0, 2))),
                           .value = BigEndian::read(rest.substr(2, 4))});
    return entries;
}

} // namespace qm
