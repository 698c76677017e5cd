#include "tests/harness/ProToolsPeer.h"

#include "QMCore/support/Collections.h"
#include "QMCore/support/Numbers.h"
#include "QMCore/support/Text.h"
#include "QMHost/portable/PosixFileSystem.h"
#include "tests/harness/Stage.h"

#include <stdexcept>

namespace qm::testing {
namespace {

Path sessionFileOn(const Stage& stage) {
    return stage.folder() / "pro-tools-session.json";
}

// Returns the path so that it can stand as a command's argument, which also means the file is
// complete before the command is sent.
Path written(const ProToolsSession& session, const Path& file) {
    if (const auto done = host::PosixFileSystem().writeAtomically(file, session.toJson().dump()); !done)
        throw std::runtime_error("can't write the session: " + done.error().description);
    return file;
}

// Runs before ProToolsPeer has members of its own, so it takes the path from sessionFileOn(), as
// the constructor does for sessionFile. The two must agree, or a restart would open an outdated
// session.
Peer started(Stage& stage, const std::optional<ProToolsSession>& session, const ProToolsOptions& options) {
    std::vector<std::string> arguments;
    if (session)
        append(arguments, {"--session", written(*session, sessionFileOn(stage)).string()});
    if (options.videoEngineVersion)
        append(arguments, {"--engine-version", *options.videoEngineVersion});
    else
        arguments.emplace_back("--no-video-engine");
    if (options.videoWindowOpen)
        arguments.emplace_back("--video-window");
    return stage.start("protools", arguments);
}

// The reply "0 25 1920 1055" becomes x 0, y 25, width 1920 and height 1055. With fewer than four
// numbers at() throws; further ones are ignored.
TopLeftRect rectangle(const std::string& reply) {
    const std::vector<double> values = numbersIn(reply);
    return {values.at(0), values.at(1), values.at(2), values.at(3)};
}

} // namespace

ProToolsPeer::ProToolsPeer(Stage& stage, const std::optional<ProToolsSession>& session, const ProToolsOptions& options)
    : Peer(started(stage, session, options)), sessionFile(sessionFileOn(stage)) {}

void ProToolsPeer::open(const ProToolsSession& session) {
    tell("open", written(session, sessionFile));
}

void ProToolsPeer::update(const ProToolsSession& session) {
    tell("update", written(session, sessionFile));
}

ProToolsSession ProToolsPeer::session() {
    return Json::parse(tell("session")).and_then(ProToolsSession::fromJson).value();
}

void ProToolsPeer::select(std::int64_t in, std::int64_t out, const std::vector<std::string>& tracks) {
    // Built as one line because the number of tracks varies, so each name is quoted here instead
    // of by tell(). Without tracks the line ends after the two positions.
    tell(fmt::format("select {} {} {}", in, out, join(mapped(tracks, standin::quotedWord), " ")));
}

std::vector<ProToolsPeer::Call> ProToolsPeer::calls() {
    const Json list = Json::parse(tell("calls")).value();
    return mapped(list.elements(), [](const Json& call) {
        // The body stays text, as its content differs between calls; videoUpdates() parses it a
        // second time for the position.
        return Call{.uptime = call["uptime"].as<double>().value(),
                    .id = call["id"].as<std::int64_t>().value(),
                    .name = call["name"].as<std::string>().value(),
                    .sessionID = call["sessionID"].as<std::string>().value(),
                    .version = call["version"].as<std::string>().value(),
                    .body = call["body"].as<std::string>().value()};
    });
}

std::vector<ProToolsPeer::Call> ProToolsPeer::calls(std::string_view name) {
    return filtered(calls(), [&](const Call& call) { return call.name == name; });
}

std::vector<std::string> ProToolsPeer::callNames() {
    return mapped(calls(), [](const Call& call) { return call.name; });
}

std::vector<ProToolsPeer::VideoUpdate> ProToolsPeer::videoUpdates() {
    return mapped(calls("updateVideo"), [](const Call& call) {
        return VideoUpdate{call.uptime, Json::parse(call.body).value()["frame_position"].as<std::int64_t>().value()};
    });
}

ProToolsPeer::Connections ProToolsPeer::connections() {
    const std::vector<double> counts = numbersIn(tell("connections"));
    // numbersIn() gives doubles, so the counts are rounded back to integers.
    return {.accepted = roundedInt(counts.at(0)), .open = roundedInt(counts.at(1))};
}

TopLeftRect ProToolsPeer::screen() {
    return rectangle(tell("screen"));
}

TopLeftRect ProToolsPeer::videoWindowBounds() {
    return rectangle(tell("video bounds"));
}

std::optional<std::int64_t> ProToolsPeer::videoMicroseconds() {
    // A reply that is no integer becomes the absent value here, where number() would throw.
    return parseInt(tell("video position"));
}

std::optional<std::int64_t> ProToolsPeer::videoFrame() {
    return parseInt(tell("video frame"));
}

} // namespace qm::testing
