/*
 * Puts the five-byte gRPC prefix before a message, and splits a response body back into its
 * messages.
 */
#include "QMCore/protools/GRPCFrame.h"

#include "QMCore/protools/BigEndian.h"

namespace qm::GRPCFrame {
namespace {

constexpr char notCompressed = 0;
// The compression flag, then the length as four big-endian bytes.
constexpr std::size_t prefixSize = 5;

} // namespace

std::string wrap(std::string_view message) {
    std::string framed(1, notCompressed);
    BigEndian::write(message.size(), 4, framed);
    framed += message;
    return framed;
}

// The views are valid only as long as the body's bytes. One bad message fails the whole body, but
// an empty body gives an empty list.
WireResult<std::vector<std::string_view>> unwrap(std::string_view body) {
    std::vector<std::string_view> messages;
    while (!body.empty()) {
        if (body.size() < prefixSize)
            return fail("gRPC: truncated message header");
        if (body.front() != notCompressed)
            return fail("gRPC: compressed message (not requested)");
        const std::size_t length = BigEndian::read(body.substr(1, 4));
        body.remove_prefix(prefixSize);
        if (body.size() < length)
            return fail("gRPC: truncated message");
        messages.push_back(body.substr(0, length));
        body.remove_prefix(length);
    }
    return messages;
}

} // namespace qm::GRPCFrame
