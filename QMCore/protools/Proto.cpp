/*
 * Writes and reads protobuf fields of two kinds, varints and length-delimited bytes. The writers
 * append to the string they are given, a tag first and then the value. Reader works through its
 * view from the front, and its methods shorten `rest` as they go, so a failed read can't be
 * resumed.
 */
#include "QMCore/protools/Proto.h"

#include <fmt/core.h>

namespace qm::Proto {
namespace {

enum WireType : std::uint64_t { varintType = 0, fixed64Type = 1, bytesType = 2, fixed32Type = 5 };

void tag(std::uint64_t field, WireType type, std::string& into) {
    // The low three bits hold the wire type, the rest the field number: field 2 as bytes gives 2
    // << 3 | 2 = 18.
    varint(field << 3 | type, into);
}

} // namespace

void varint(std::uint64_t value, std::string& into) {
    // Seven bits at a time, lowest first, with the top bit set while more follow: 300 becomes 0xAC
    // 0x02. Zero skips the loop and still writes one byte.
    for (; value >= 0x80; value >>= 7)
        into.push_back(static_cast<char>(value | 0x80));
    into.push_back(static_cast<char>(value));
}

void int32(std::uint64_t field, std::int32_t value, std::string& into) {
    if (value == 0)
        return;
    tag(field, varintType, into);
    // Widened as a signed number first, so a negative value is sign-extended and takes ten bytes,
    // as protobuf requires for int32.
    varint(static_cast<std::uint64_t>(std::int64_t{value}), into);
}

void bytes(std::uint64_t field, std::string_view value, std::string& into) {
    if (value.empty())
        return;
    tag(field, bytesType, into);
    varint(value.size(), into);
    into += value;
}

WireResult<std::optional<Field>> Reader::next() {
    // Goes round again just after a skipped fixed-width field; the other cases return.
    while (!rest.empty()) {
        const auto key = readVarint();
        if (!key)
            return failWith(key.error());
        const std::uint64_t number = *key >> 3;
        const std::uint64_t type = *key & 7;
        const auto field = [number](Value value) { return std::optional(Field{number, value}); };

        if (type == varintType)
            return readVarint().map(field);
        if (type == bytesType)
            return readBytes(number).map(field);
        if (type != fixed64Type && type != fixed32Type)
            return fail(fmt::format("protobuf: wire type {} not expected", type));
        const std::size_t width = type == fixed64Type ? 8 : 4;
        if (rest.size() < width)
            return fail("protobuf: truncated");
        rest.remove_prefix(width);
    }
    return std::nullopt;
}

WireResult<std::uint64_t> Reader::readVarint() {
    std::uint64_t value = 0;
    // The shift stops at 63, which allows ten bytes. Running out of input or a tenth byte that
    // still announces more ends in the error below.
    for (int shift = 0; shift < 64 && !rest.empty(); shift += 7) {
        const std::uint64_t byte = static_cast<std::uint8_t>(rest.front());
        rest.remove_prefix(1);
        value |= (byte & 0x7F) << shift;
        if (byte < 0x80)
            return value;
    }
    return fail("protobuf: truncated varint");
}

WireResult<Value> Reader::readBytes(std::uint64_t field) {
    const auto length = readVarint();
    if (!length)
        return failWith(length.error());
    // Compared before anything is cut, since remove_prefix() beyond the end is undefined.
    if (*length > rest.size())
        return fail(fmt::format("protobuf: truncated field {}", field));
    const std::string_view value = rest.substr(0, *length);
    rest.remove_prefix(*length);
    return value;
}

} // namespace qm::Proto
