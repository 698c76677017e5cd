/*
 * Serves the scripting service over gRPC while keeping hold of the sockets beneath it. A Qt TCP
 * server accepts each connection, keeps a duplicate of its descriptor and hands the original to a
 * gRPC server that has no port of its own. Calls then reach Endpoint, which turns them into
 * requests to the ScriptingService and its replies into responses. The duplicates let connections
 * be counted, or cut in the middle of a call.
 */
#include "standins/protools/GrpcServer.h"

#include <QTcpServer>

#include <fcntl.h>
#include <fmt/core.h>
#include <grpcpp/server.h>
#include <grpcpp/server_builder.h>
#include <grpcpp/server_posix.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <ptsl.grpc.pb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <mutex>
#include <vector>

namespace qm::standin {
namespace {

/// A second descriptor for each socket handed to gRPC, by which it can be cut under gRPC's feet.
class Connections {
public:
    void add(int socket) {
        const std::scoped_lock held(lock);
        // Clearing out closed sockets on each new connection keeps the list from growing as
        // clients come and go.
        forgetClosed();
        // The duplicate stays valid after gRPC closes its own descriptor, so its number can't be
        // reused for another file while it is in the list.
        sockets.push_back(::fcntl(socket, F_DUPFD_CLOEXEC, 0));
    }

    void cut() {
        const std::scoped_lock held(lock);
        // shutdown acts on the connection itself, whichever descriptor it is called through, while
        // close would only give up the duplicate. The poll that follows then sees the sockets as
        // closed and releases them.
        for (const int socket : sockets)
            ::shutdown(socket, SHUT_RDWR);
        forgetClosed();
    }

    std::int64_t count() {
        const std::scoped_lock held(lock);
        forgetClosed();
        return std::ssize(sockets);
    }

private:
    void forgetClosed() {
        std::erase_if(sockets, [](int socket) {
            pollfd watched{.fd = socket, .events = POLLRDHUP};
            // The timeout of 0 makes this a check without waiting. Unread data isn't among the
            // watched events, so a busy connection doesn't count as closed.
            const bool closed = ::poll(&watched, 1, 0) > 0;
            if (closed)
                ::close(socket);
            return closed;
        });
    }

    // Calls arrive on gRPC's threads and can cut connections while the Qt side adds or counts
    // them.
    std::mutex lock;
    std::vector<int> sockets;
};

class Endpoint final : public ptsl::PTSL::Service {
public:
    Endpoint(ScriptingService& service, Connections& connections) : service(service), connections(connections) {}

    grpc::Status SendGrpcRequest(grpc::ServerContext*, const ptsl::Request* request,
                                 ptsl::Response* response) override {
        const ptsl::RequestHeader& asked = request->header();
        const auto reply =
            service.serve({.command = static_cast<CommandID>(asked.command()),
                           .sessionID = asked.session_id(),
                           .version = {asked.version_major(), asked.version_minor(), asked.version_revision()},
                           .body = request->body_json()});
        if (reply.drop) {
            // A dropped call takes all connections down, not just the one it came by.
            connections.cut();
            return grpc::Status::CANCELLED;
        }

        ptsl::ResponseHeader& header = *response->mutable_header();
        header.set_task_id("task");
        header.set_command(asked.command());
        header.set_status(reply.answer ? ptsl::Completed : ptsl::Failed);
        header.set_progress(100);
        header.set_version_major(reply.version[0]);
        header.set_version_minor(reply.version[1]);
        header.set_version_revision(reply.version[2]);
        // An answer with no members leaves the body unset instead of sending "{}".
        if (!reply.answer)
            response->set_error_json(reply.answer.error().description);
        else if (!reply.answer->members().empty())
            response->set_body_json(reply.answer->dump());
        return grpc::Status::OK;
    }

private:
    ScriptingService& service;
    Connections& connections;
};

} // namespace

// The order of the members matters: the server is built from the endpoint, and the endpoint from
// the connections. Destruction runs the other way, so the server is gone before what it calls.
struct GrpcServer::Parts final : QTcpServer {
    explicit Parts(ScriptingService& service)
        : service(service), endpoint(service, connections),
          server(grpc::ServerBuilder().RegisterService(&endpoint).BuildAndStart()) {}

    // Overriding this without calling the base keeps Qt from making a socket object, so the
    // descriptor is free to be handed to gRPC.
    void incomingConnection(qintptr descriptor) override {
        const int socket = static_cast<int>(descriptor);
        const int on = 1;
        ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        ::fcntl(socket, F_SETFL, ::fcntl(socket, F_GETFL) | O_NONBLOCK);
        ++accepted;
        // The duplicate is made first, because gRPC owns the descriptor after the next line and
        // may close it at any time.
        connections.add(socket);
        grpc::AddInsecureChannelFromFd(server.get(), socket);
    }

    ScriptingService& service;
    Connections connections;
    Endpoint endpoint;
    std::unique_ptr<grpc::Server> server;
    std::int64_t accepted = 0;
};

GrpcServer::GrpcServer(ScriptingService& service) : parts(std::make_unique<Parts>(service)) {}

GrpcServer::~GrpcServer() {
    // No new connection may come in during the steps below, and cutting the open ones ends what
    // clients are waiting for.
    stopListening();
    // gRPC waits for the calls under way, which a stall would hold up.
    parts->service.behave();
    parts->server->Shutdown();
}

Result<> GrpcServer::listen(std::uint16_t port) {
    // If it is already listening this succeeds without looking at the port, so changing ports
    // takes a stopListening first.
    if (parts->isListening() || parts->listen(QHostAddress::LocalHost, port))
        return {};
    return fail(fmt::format("can't listen on port {}: {}", port, parts->errorString().toStdString()));
}

void GrpcServer::stopListening() {
    // Closing only ends the accepting of connections; those already handed to gRPC live on until
    // they are cut.
    parts->close();
    cutConnections();
}

void GrpcServer::cutConnections() {
    parts->connections.cut();
}

std::int64_t GrpcServer::connectionsAccepted() const {
    // This total never goes down, unlike connectionsOpen, which leaves out closed connections.
    return parts->accepted;
}

std::int64_t GrpcServer::connectionsOpen() {
    return parts->connections.count();
}

} // namespace qm::standin
