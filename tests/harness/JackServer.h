#pragma once

#include "QMHost/ProcessLauncher.h"
#include "QMHost/portable/Descriptor.h"

#include <memory>
#include <set>
#include <string>

namespace qm::testing {

class Stage;

struct JackServerOptions {
    /// Over that many, it turns away the ports of clients. None when 0.
    int mostPorts = 0;
    /// In seconds. What was sent to a client that a cycle gave up on is lost, and a loaded machine can starve one
    /// of the processor for more than three seconds. A cycle waits as long for a client that was killed, once for
    /// each, so a server goes before its clients where it can.
    int waitForAClient = 10;
};

/// A MIDI system for the programs that a stage starts from now on: a JACK server on the dummy driver.
class JackServer {
public:
    /// Returns when it takes clients.
    explicit JackServer(Stage& stage, JackServerOptions options = {});
    JackServer(const JackServer&) = delete;
    JackServer& operator=(const JackServer&) = delete;
    ~JackServer() { stop(); }

    void stop();
    void start();
    /// SIGSTOP: it hangs.
    void suspend();
    void resume();

private:
    static constexpr int names = 4;

    bool claimName(const std::set<std::string>& refused);

    Stage& stage;
    const JackServerOptions options;
    std::string name;
    host::Descriptor claim;
    std::shared_ptr<host::ChildProcess> process;
};

} // namespace qm::testing
