#pragma once

#include "QMCore/support/Json.h"
#include "QMHost/Clock.h"
#include "standins/common/ProToolsSession.h"
#include "standins/protools/Answers.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace qm::standin {

/// The scripting service without its transport: it records each call and answers it, or misbehaves as it was told
/// to. Any thread may use it.
class ScriptingService {
public:
    struct Call {
        CommandID command;
        std::string sessionID;
        ServiceVersion version;
        std::string body;
    };

    struct Reply {
        /// The body, or the error JSON.
        Result<Json> answer;
        ServiceVersion version = {};
        /// The connection is to be cut in place of an answer.
        bool drop = false;
    };

    struct Fault {
        enum class Kind { refuse, stall, drop };

        Kind kind = Kind::refuse;
        /// Of a stall, which behave() ends early.
        double seconds = 0;
        /// Every time, when absent.
        std::optional<std::int64_t> times = std::nullopt;
    };

    /// `onVideoPosition` gets the microseconds of each accepted updateVideo, on the thread of that call.
    ScriptingService(const host::Clock& clock, std::function<void(std::int64_t)> onVideoPosition);

    Reply serve(const Call& call);

    /// With no session open, the service keeps the version of the last one.
    void setSession(const std::optional<ProToolsSession>& open);
    /// For one command, or without one for all that have no fault of their own.
    void misbehave(std::optional<CommandID> command, Fault fault);
    void behave();

    /// Every call so far, oldest first, with the uptime at which it arrived.
    Json calls() const;
    void forgetCalls();

private:
    struct Recorded {
        double uptime = 0;
        Call call;
    };

    std::optional<Fault> takeFault(CommandID command);
    Result<Json> answer(const Call& call, const Json& request);

    const host::Clock& clock;
    const std::function<void(std::int64_t)> onVideoPosition;

    mutable std::mutex lock;
    std::condition_variable behaving;
    std::int64_t timesToldToBehave = 0;
    std::optional<ProToolsSession> session;
    ServiceVersion version = serviceVersion(ProToolsSession().ptslVersion);
    std::set<std::string> sessionIDs;
    std::map<std::optional<CommandID>, Fault> faults;
    std::vector<Recorded> recorded;
};

} // namespace qm::standin
