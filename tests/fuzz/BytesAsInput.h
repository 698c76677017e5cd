/*
 * Presents one run of bytes as a byte source, a growing file and a network peer, so that fuzz
 * targets can feed the same input to parsers that read in different ways. Nothing here owns the
 * bytes: the caller keeps them alive. The source and the file share a bounded slice, while the
 * peer uses up its view as it sends.
 */
#pragma once

#include "QMCore/model/ByteSource.h"
#include "QMHost/FileSystem.h"
#include "QMHost/TcpConnector.h"

#include <algorithm>
#include <memory>
#include <string_view>

// Bytes in memory, in the shapes in which the parsers meet them.
namespace qm::testing {

// An offset past the end is brought back to the end, where substr gives an empty view instead of
// throwing. Of 10 bytes, offset 8 and count 4 give 2 bytes. The offset must not be negative.
inline std::string_view bytesAt(std::string_view bytes, std::int64_t offset, std::size_t count) {
    return bytes.substr(static_cast<std::size_t>(std::min<std::int64_t>(offset, std::ssize(bytes))), count);
}

class BytesAsSource final : public ByteSource {
public:
    explicit BytesAsSource(std::string_view bytes) : bytes(bytes) {}

    std::int64_t size() const override { return std::ssize(bytes); }
    Result<std::string> read(std::int64_t offset, std::size_t count) const override {
        return std::string(bytesAt(bytes, offset, count));
    }

private:
    std::string_view bytes;
};

/// Grows with the view that it was given.
class BytesAsFile final : public host::ReadableFile {
public:
    explicit BytesAsFile(const std::string_view& bytes) : bytes(bytes) {}

    Result<std::int64_t> size() const override { return std::ssize(bytes); }
    Result<std::size_t> readInto(std::int64_t offset, char* buffer, std::size_t count) const override {
        return bytesAt(bytes, offset, count).copy(buffer, count);
    }

private:
    // A reference to the caller's view, not a copy, so assigning a longer view to it makes the
    // file grow. That variable has to outlive the file.
    const std::string_view& bytes;
};

/// Sends its bytes whatever it is asked, a new connection going on where the last left off, and then hangs up.
class BytesAsPeer final : public host::TcpConnector {
public:
    explicit BytesAsPeer(std::string_view bytes) : unsent(bytes) {}

    Result<std::unique_ptr<host::TcpConnection>, Failure> connect(const std::string&, std::uint16_t, double) override {
        return std::make_unique<Connection>(unsent);
    }

private:
    class Connection final : public host::TcpConnection {
    public:
        explicit Connection(std::string_view& unsent) : unsent(unsent) {}

        Result<void, host::TcpFailure> write(std::string_view, double) override { return {}; }
        Result<std::size_t, host::TcpFailure> readSome(char* buffer, std::size_t count, double) override {
            if (unsent.empty())
                return failWith(host::TcpFailure{host::TcpFailure::Kind::closedByPeer});
            const std::size_t sent = unsent.copy(buffer, count);
            unsent.remove_prefix(sent);
            return sent;
        }

    private:
        // Refers to the peer's own view, which is how the next connection knows where to go on.
        // The peer must outlive its connections.
        std::string_view& unsent;
    };

    std::string_view unsent;
};

} // namespace qm::testing
