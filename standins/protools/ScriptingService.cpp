/*
 * Answers scripting calls from a copy of the session, after noting each call and applying any
 * fault set for it. One mutex guards the session, the version, the faults, the registered IDs and
 * the list of calls, because calls arrive on other threads than the one that changes the session.
 * A stalled call waits on a condition variable, which gives the mutex up meanwhile, so the rest of
 * the service keeps working.
 */
#include "standins/protools/ScriptingService.h"

#include "QMCore/support/Collections.h"

#include <fmt/core.h>

#include <chrono>
#include <utility>

namespace qm::standin {

ScriptingService::ScriptingService(const host::Clock& clock, std::function<void(std::int64_t)> onVideoPosition)
    : clock(clock), onVideoPosition(std::move(onVideoPosition)) {}

// A body that can't be parsed becomes a null value, which answer() turns down as no object. The
// call is recorded before any fault applies, so refused and dropped calls are listed too.
ScriptingService::Reply ScriptingService::serve(const Call& call) {
    const Json request = Json::parse(call.body).value_or(Json());
    std::unique_lock held(lock);
    recorded.push_back({clock.uptime(), call});

    if (const auto fault = takeFault(call.command)) {
        if (fault->kind != Fault::Kind::stall)
            return {.answer = failWith(commandError("PT_UnknownError", "refused")),
                    .version = version,
                    .drop = fault->kind == Fault::Kind::drop};
        // Compares the count with its value at the start, so a chance wake-up doesn't end the
        // stall but behave() does. The call is then answered from the session as it is by now, not
        // as it was on arrival.
        behaving.wait_for(held, std::chrono::duration<double>(fault->seconds),
                          [this, before = timesToldToBehave] { return timesToldToBehave != before; });
    }
    Reply reply{.answer = answer(call, request), .version = version};
    // The callback runs without the mutex, so it can't hold up other calls or deadlock by using
    // the service.
    held.unlock();

    // A position that can't be read as an integer is passed on as 0.
    if (reply.answer && call.command == CommandID::updateVideo)
        onVideoPosition(request["frame_position"].as<std::int64_t>().value_or(0));
    return reply;
}

void ScriptingService::setSession(const std::optional<ProToolsSession>& open) {
    const std::scoped_lock held(lock);
    session = open;
    if (open)
        version = serviceVersion(open->ptslVersion);
}

void ScriptingService::misbehave(std::optional<CommandID> command, Fault fault) {
    const std::scoped_lock held(lock);
    // Replaces an earlier fault for the same command, along with what was left of its count.
    faults.insert_or_assign(command, fault);
}

void ScriptingService::behave() {
    const std::scoped_lock held(lock);
    faults.clear();
    ++timesToldToBehave;
    behaving.notify_all();
}

Json ScriptingService::calls() const {
    const std::scoped_lock held(lock);
    return mapped(recorded, [](const Recorded& entry) {
        const auto& [major, minor, revision] = entry.call.version;
        return Json::object({{"uptime", entry.uptime},
                             {"id", static_cast<std::int32_t>(entry.call.command)},
                             {"name", commandName(entry.call.command)},
                             {"sessionID", entry.call.sessionID},
                             {"version", fmt::format("{}.{}.{}", major, minor, revision)},
                             {"body", entry.call.body}});
    });
}

void ScriptingService::forgetCalls() {
    const std::scoped_lock held(lock);
    recorded.clear();
}

// Needs the mutex held. A command's own fault goes before the general one. With a count of 2, the
// first call lowers it to 1 and the second to 0, which removes the fault; a count of 0 still
// applies once. The copy is taken first because erasing destroys the entry.
std::optional<ScriptingService::Fault> ScriptingService::takeFault(CommandID command) {
    const auto found = faults.contains(command) ? faults.find(command) : faults.find(std::nullopt);
    if (found == faults.end())
        return std::nullopt;
    const Fault fault = found->second;
    if (auto& times = found->second.times; times && --*times <= 0)
        faults.erase(found);
    return fault;
}

// Needs the mutex held. Registering and asking for the version work without an ID or a session;
// for other commands a missing registration is reported before a missing session.
Result<Json> ScriptingService::answer(const Call& call, const Json& request) {
    if (!request.isObject())
        return failWith(commandError("PT_InvalidParameter", "the body isn't a JSON object"));
    if (call.command == CommandID::registerConnection) {
        if (!request["company_name"].as<std::string>() || !request["application_name"].as<std::string>())
            return failWith(commandError("PT_InvalidParameter", "no company or application"));
        // IDs are never removed, so the set's size tells apart two registrations at the same
        // uptime: "12.500000-0", then "12.500000-1".
        const std::string id = fmt::format("{:.6f}-{}", clock.uptime(), sessionIDs.size());
        sessionIDs.insert(id);
        return Json::object({{"session_id", id}});
    }
    if (call.command == CommandID::getPTSLVersion)
        return Json::object({{"version", version[0]}, {"version_minor", version[1]}, {"version_revision", version[2]}});
    if (!sessionIDs.contains(call.sessionID))
        return failWith(commandError("PT_NotRegistered", "the connection isn't registered"));
    if (!session)
        return failWith(commandError("PT_NoOpenedSession", "no open session"));
    return answerAbout(*session, call.command, request);
}

} // namespace qm::standin
