#pragma once

#include "QMCore/support/Result.h"
#include "standins/protools/ScriptingService.h"

#include <cstdint>
#include <memory>

namespace qm::standin {

/// Serves the scripting service with the gRPC library, on this machine alone. It accepts the connections itself, on
/// the Qt main thread, so that it can count and cut them.
class GrpcServer {
public:
    explicit GrpcServer(ScriptingService& service);
    ~GrpcServer();

    Result<> listen(std::uint16_t port);
    /// Also cuts the open connections.
    void stopListening();
    void cutConnections();

    std::int64_t connectionsAccepted() const;
    std::int64_t connectionsOpen();

private:
    struct Parts;
    std::unique_ptr<Parts> parts;
};

} // namespace qm::standin
