#pragma once

#include "QMHost/ProcessLauncher.h"
#include "QMHost/portable/Descriptor.h"

#include <memory>
#include <set>
#include <string>

namespace qm::testing {

class Stage;

/// A MIDI system for the programs that a stage starts from now on: a JACK server on the dummy driver.
class JackServer {
public:
    /// Returns when it takes clients. A server with `mostPorts` turns away the ports of clients over that many.
    explicit JackServer(Stage& stage, int mostPorts = 0);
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
    const int mostPorts;
    std::string name;
    host::Descriptor claim;
    std::shared_ptr<host::ChildProcess> process;
};

} // namespace qm::testing
