/*
 * Writes request headers as one HPACK block, in which each name and value is spelled out, so
 * neither side's dynamic table changes.
 */
#include "QMCore/protools/HPACK.h"

#include "QMCore/protools/Proto.h"

#include <algorithm>

namespace qm::HPACK {
namespace {

// Index 0 in this form says that the name follows as text.
constexpr char literalWithoutIndexing = 0;

/// The length has a 7-bit prefix (RFC 7541, 5.1); what overflows it continues just as a protobuf varint does.
void literal(std::string_view text, std::string& into) {
    constexpr std::size_t fullPrefix = 0x7F;
    // The top bit stays clear, which marks the text as not Huffman-coded. A length of 200 gives
    // 0x7F and then 73; exactly 127 gives 0x7F and then 0.
    into.push_back(static_cast<char>(std::min(text.size(), fullPrefix)));
    if (text.size() >= fullPrefix)
        Proto::varint(text.size() - fullPrefix, into);
    into += text;
}

} // namespace

std::string encode(const std::vector<std::pair<std::string_view, std::string_view>>& headers) {
    std::string block;
    for (const auto& [name, value] : headers) {
        block.push_back(literalWithoutIndexing);
        literal(name, block);
        literal(value, block);
    }
    return block;
}

std::string ptslRequest(std::string_view authority) {
    // HTTP/2 wants the names with a colon before all others.
    return encode({{":method", "POST"},
                   {":scheme", "http"},
                   {":path", "/ptsl.PTSL/SendGrpcRequest"},
                   {":authority", authority},
                   {"content-type", "application/grpc"},
                   {"te", "trailers"},
                   {"user-agent", "Quillmar"}});
}

} // namespace qm::HPACK
