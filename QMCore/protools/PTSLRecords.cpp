/*
 * Converts scripting requests and responses to and from their protobuf bytes. Both are two-level
 * messages: an outer one with header, body and error, and a header that is itself a message of
 * numbers and, in a request, the session ID. Writing builds the header first and then wraps it;
 * reading goes the other way, with forEach() walking the outer fields and readHeader() walking the
 * inner ones.
 */
#include "QMCore/protools/PTSLRecords.h"

#include "QMCore/protools/Proto.h"
#include "QMCore/support/Unicode.h"

#include <fmt/core.h>

namespace qm {
namespace {

namespace Message {
enum : std::uint64_t { header = 1, body = 2, error = 3 };
}
namespace RequestHeader {
enum : std::uint64_t { command = 2, major = 3, sessionID = 4, minor = 5, revision = 6 };
}
namespace ResponseHeader {
// The two headers number their fields differently: 3 is the major version in a request but the
// status in a response. The enums can't be swapped.
enum : std::uint64_t { command = 2, status = 3, major = 5, minor = 6, revision = 7 };
}

/// Hands every field whose value is a T to `take`, which may fail too.
template <class T, class Take>
WireResult<> forEach(std::string_view message, Take take) {
    // Fields of the other value type are passed over without an error. The walk ends at the first
    // failure, be it the reader's or one that `take` returns.
    Proto::Reader reader(message);
    for (;;) {
        const auto field = reader.next();
        if (!field)
            return failWith(field.error());
        if (!*field)
            return {};
        if (const T* value = std::get_if<T>(&(*field)->value))
            if (auto taken = take((*field)->number, *value); !taken)
                return taken;
    }
}

WireResult<> readHeader(std::string_view header, PTSLResponse& response) {
    return forEach<std::uint64_t>(header, [&](std::uint64_t field, std::uint64_t value) {
        // A negative int32 travels sign-extended to 64 bits. The cast keeps the low 32 bits, so -1
        // comes back as -1.
        const auto number = static_cast<std::int32_t>(value);
        switch (field) {
        case ResponseHeader::command:
            response.command = number;
            break;
        case ResponseHeader::status:
            response.status = number;
            break;
        case ResponseHeader::major:
            response.version.major = number;
            break;
        case ResponseHeader::minor:
            response.version.minor = number;
            break;
        case ResponseHeader::revision:
            response.version.revision = number;
            break;
        default:
            break;
        }
        return WireResult<>();
    });
}

} // namespace

std::string PTSLRequest::encoded() const {
    std::string header;
    Proto::int32(RequestHeader::command, rawValue(command), header);
    Proto::int32(RequestHeader::major, version.major, header);
    Proto::bytes(RequestHeader::sessionID, sessionID, header);
    Proto::int32(RequestHeader::minor, version.minor, header);
    Proto::int32(RequestHeader::revision, version.revision, header);

    // The header goes in as a length-delimited field, so it must be complete before its size can
    // be written.
    std::string message;
    Proto::bytes(Message::header, header, message);
    Proto::bytes(Message::body, bodyJSON, message);
    return message;
}

WireResult<PTSLResponse> PTSLResponse::decode(std::string_view message) {
    // Fields that the message lacks keep their defaults, which matches the writer's habit of
    // leaving out zeros and empty text. A response without a status therefore decodes as 0,
    // "Queued".
    PTSLResponse response;
    const auto read = forEach<std::string_view>(message, [&](std::uint64_t field, std::string_view bytes) {
        if (field == Message::header)
            return readHeader(bytes, response);
        if (field == Message::body)
            response.bodyJSON = repairedUtf8(bytes);
        else if (field == Message::error)
            response.errorJSON = repairedUtf8(bytes);
        return WireResult<>();
    });
    if (!read)
        return failWith(read.error());
    return response;
}

std::string PTSLResponse::encoded() const {
    std::string header;
    Proto::int32(ResponseHeader::command, command, header);
    Proto::int32(ResponseHeader::status, status, header);
    Proto::int32(ResponseHeader::major, version.major, header);
    Proto::int32(ResponseHeader::minor, version.minor, header);
    Proto::int32(ResponseHeader::revision, version.revision, header);

    std::string message;
    Proto::bytes(Message::header, header, message);
    Proto::bytes(Message::body, bodyJSON, message);
    Proto::bytes(Message::error, errorJSON, message);
    return message;
}

std::string PTSLResponse::statusName() const {
    // Both bounds are checked before the number serves as an index: 3 gives "Completed", while 8
    // and -1 come back as "8" and "-1".
    if (status >= 0 && status < std::ssize(statusNames))
        return std::string(statusNames[status]);
    return fmt::format("{}", status);
}

} // namespace qm
