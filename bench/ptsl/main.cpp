// The round trip of updateVideo: our client beside the gRPC library's own, taking turns at the same server.
#include "QMCore/protools/PTSLBodies.h"
#include "QMHost/portable/PosixTcpConnector.h"
#include "QMHost/portable/SystemClock.h"
#include "QMPlatform/protools/NativePTSLReader.h"
#include "bench/common/Figures.h"
#include "tests/harness/ProToolsPeer.h"
#include "tests/harness/Stage.h"

#include <grpcpp/create_channel.h>
#include <ptsl.grpc.pb.h>

#include <stdexcept>

using namespace qm;

namespace {

// The clients alternate in short turns, so that a change in the machine's load falls on both. 50
// turns of 100 calls give each 5000 samples, of which 50 lie above the 99th percentile.
constexpr int turns = 50;
constexpr int callsPerTurn = 100;

// A client made from the generated gRPC stub. It registers once, when constructed, and sends the
// session ID from that reply with each later call.
class LibraryClient {
public:
    explicit LibraryClient(std::uint16_t port)
        : stub(ptsl::PTSL::NewStub(
              grpc::CreateChannel(fmt::format("ipv4:127.0.0.1:{}", port), grpc::InsecureChannelCredentials()))) {
        // This first call goes out with an empty session ID. As a gRPC channel connects on first
        // use, it also gets the connecting done before any call is timed.
        const std::string reply = call(PTSLCommand::registerConnection, PTSLBody::registerBody("Reference", "Client"));
        sessionID = Json::parse(reply).value()["session_id"].as<std::string>().value();
    }

    void updateVideo(std::int64_t microseconds) { call(PTSLCommand::updateVideo, PTSLBody::updateVideo(microseconds)); }

private:
    std::string call(PTSLCommand command, const std::string& body) {
        ptsl::Request request;
        request.mutable_header()->set_command(rawValue(command));
        request.mutable_header()->set_version_major(2025);
        request.mutable_header()->set_version_minor(10);
        request.mutable_header()->set_session_id(sessionID);
        request.set_body_json(body);
        // A ClientContext serves one call and can't be used again, so each call makes its own.
        grpc::ClientContext context;
        ptsl::Response response;
        // The call can fail in two ways: in the transport, which the gRPC status tells, or at the
        // server, which answers with a header status other than Completed. Either throws, so that
        // a failed call never counts as a sample.
        if (!stub->SendGrpcRequest(&context, request, &response).ok() || response.header().status() != ptsl::Completed)
            throw std::runtime_error("the reference's call failed");
        return response.body_json();
    }

    std::unique_ptr<ptsl::PTSL::Stub> stub;
    std::string sessionID;
};

// Positions start at one hour and step by 40'000 µs, a frame at 25 frames a second: call 0 sends
// 3'600'000'000 and call 99 sends 3'603'960'000. Each turn repeats the same positions, so both
// clients send the same requests.
void takeTurn(std::vector<double>& microsecondsTaken, const std::function<void(std::int64_t)>& updateVideo) {
    for (int call = 0; call < callsPerTurn; ++call)
        microsecondsTaken.push_back(1e6 * bench::secondsTaken([&] { updateVideo(3'600'000'000 + call * 40'000); }));
}

} // namespace

int main() {
    testing::Stage stage({.display = testing::StageOptions::Display::none});
    const testing::ProToolsPeer proTools(stage, testing::ProToolsSession(), {.videoEngineVersion = std::nullopt});
    // Both clients connect to this one port, so the server's own share of the round trip is the
    // same for them.
    const auto port = static_cast<std::uint16_t>(stage.places().ptslPort);

    host::PosixTcpConnector network;
    const host::SystemClock clock;
    NativePTSLReader reader(network, clock, {.port = port});
    reader.setWritesOn(true);
    LibraryClient reference(port);

    std::vector<double> ours;
    std::vector<double> theirs;
    for (int turn = 0; turn < turns; ++turn) {
        takeTurn(ours, [&](std::int64_t position) {
            // A failure throws instead of being timed, as in the reference, since an early error
            // would otherwise pass for a quick call.
            if (const auto sent = reader.updateVideo(position); !sent)
                throw std::runtime_error(sent.error().description);
        });
        takeTurn(theirs, [&](std::int64_t position) { reference.updateVideo(position); });
    }

    bench::report("ptsl.ours_median", bench::median(ours), "us");
    bench::report("ptsl.ours_p99", bench::percentile(ours, 0.99), "us");
    bench::report("ptsl.grpc_median", bench::median(theirs), "us");
    bench::report("ptsl.grpc_p99", bench::percentile(theirs, 0.99), "us");
    // Below 1, our client's median round trip is the shorter.
    bench::report("ptsl.vs_grpc", bench::median(ours) / bench::median(theirs), "ratio");
}
