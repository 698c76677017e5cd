#pragma once

#include "QMHost/portable/PosixFileSystem.h"
#include "QMHost/portable/PosixProcessLauncher.h"
#include "QMHost/portable/SystemClock.h"
#include "standins/common/StandIn.h"
#include "standins/protools/EditWindow.h"
#include "standins/protools/GrpcServer.h"
#include "standins/protools/ProToolsLog.h"
#include "standins/protools/ScriptingService.h"
#include "standins/protools/VideoEngineLink.h"

#include <functional>
#include <optional>
#include <string>

namespace qm::standin {

/// The stand-in Pro Tools: it owns the open session, keeps the service, log, windows and video engine in step with
/// it, and offers the script's commands. Belongs to the main thread.
class ProTools {
public:
    explicit ProTools(StandIn& standIn);

private:
    Result<> start();
    Result<> startVideoEngine();
    void addSessionCommands(Script& script);
    void addLogCommands(Script& script);
    void addServiceCommands(Script& script);
    void addVideoCommands(Script& script);

    Result<ProToolsSession> readSession(const std::string& file) const;
    Result<> open(const std::string& file);
    void close();
    Result<> edit(const std::function<void(ProToolsSession&)>& change);
    Result<> select(const Timeline::Selection& selection);
    void publish();
    Result<> misbehave(const std::string& command, ScriptingService::Fault fault);
    Result<> listen();

    StandIn& standIn;
    host::SystemClock clock;
    host::PosixFileSystem files;
    host::PosixProcessLauncher launcher;
    std::optional<ProToolsSession> session;
    std::optional<ProToolsLog> log;
    VideoEngineLink videoEngine;
    ScriptingService service;
    GrpcServer server;
    EditWindow window;
};

} // namespace qm::standin
