#pragma once

#include "QMCore/protools/PTSLWireError.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

/// As much of the protobuf wire format as the scripting service's two messages need.
namespace qm::Proto {

void varint(std::uint64_t value, std::string& into);
/// An int32 field. As everywhere in protobuf, a default value is left out.
void int32(std::uint64_t field, std::int32_t value, std::string& into);
/// A length-delimited field, left out when it is empty.
void bytes(std::uint64_t field, std::string_view value, std::string& into);

/// A varint, or bytes of the message being read.
using Value = std::variant<std::uint64_t, std::string_view>;

struct Field {
    std::uint64_t number = 0;
    Value value;

    bool operator==(const Field&) const = default;
};

/// Reads one message, which must outlive it and the values that it gives.
class Reader {
public:
    explicit Reader(std::string_view message) : rest(message) {}

    /// Absent at the end of the message. Fixed-width fields are skipped.
    WireResult<std::optional<Field>> next();
    WireResult<std::uint64_t> readVarint();

private:
    WireResult<Value> readBytes(std::uint64_t field);

    std::string_view rest;
};

} // namespace qm::Proto
