/*
 * Reads from Pro Tools, and updates its video, by commands over one H2Connection that is opened on
 * demand and kept between calls. A public method that sends commands takes the mutex named lock
 * and goes through call(), callOnce() and exchange(), with callWorded() in front where a body has
 * two wordings; the private methods expect that mutex to be held. connect() uses exchange()
 * directly, since call() would lead back to it. What other threads may ask during a command sits
 * behind the second mutex, flag.
 */
#include "QMPlatform/protools/NativePTSLReader.h"

#include "QMCore/protools/GRPCFrame.h"
#include "QMCore/protools/PTSLBodies.h"
#include "QMCore/support/Text.h"

#include <fmt/core.h>

#include <algorithm>

namespace qm {
namespace {

constexpr std::int64_t moviePage = 1000;

Error named(PTSLCommand command, std::string_view words) {
    return {fmt::format("{}: {}", name(command), words)};
}

ProToolsReadError refusal(PTSLCommand command, std::string_view words) {
    // The true marks the error as refused, which callWorded(), movies() and
    // explainSelectionFailure() look for. It sets a no from Pro Tools or the guard apart from a
    // broken connection or an unreadable answer.
    return {named(command, words), true};
}

/// The JSON object in a response body.
ProToolsResult<Json> reply(PTSLCommand command, std::string_view body) {
    const auto messages = GRPCFrame::unwrap(body);
    if (!messages)
        return failWith(messages.error());
    // A gRPC failure can come as trailers without a message, which leaves the body empty.
    if (messages->empty())
        return failWith(named(command, "Pro Tools answered with no message (gRPC error)"));
    const auto response = PTSLResponse::decode(messages->front());
    if (!response)
        return failWith(response.error());
    // Any status other than completed counts as a refusal.
    if (response->status != PTSLResponse::completed)
        return failWith(refusal(command, fmt::format("status {} {}", response->statusName(), response->errorJSON)));
    // A completed command may have nothing to say; an empty object lets callers treat it like any
    // other answer.
    if (response->bodyJSON.empty())
        return Json::object();
    auto json = Json::parse(response->bodyJSON);
    if (json && !json->isObject())
        return failWith(named(command, "the answer isn't a JSON object"));
    return json;
}

} // namespace

NativePTSLReader::NativePTSLReader(host::TcpConnector& network, const host::Clock& clock, Options options)
    : network(network), clock(clock), options(std::move(options)) {}

ProToolsResult<ProToolsSendRead> NativePTSLReader::readSend() {
    // Held across all the commands, so that no other thread's command on this reader comes between
    // them. The first needed one to fail ends the read.
    const std::scoped_lock held(lock);
    const auto selected = selection();
    if (!selected)
        return failWith(explainSelectionFailure(selected.error()));
    const auto info =
        callWorded(PTSLCommand::exportSessionInfoAsText, PTSLBody::sessionInfo, PTSLBody::sessionInfoBodyOlder());
    if (!info)
        return failWith(info.error());
    const auto session = sessionName();
    if (!session)
        return failWith(session.error());
    const auto rate = sessionRate();
    if (!rate)
        return failWith(rate.error());
    auto linked = movies();
    if (!linked)
        return failWith(linked.error());
    // A send can be followed without these two.
    const auto start = sessionStart().value_or(std::nullopt);
    // The value_or() folds a failed command and an answer without the value into the same nullopt.
    const auto linkTrack =
        call(PTSLCommand::getEditModeOptions, PTSLBody::empty).map(PTSLReply::linkTrack).value_or(std::nullopt);

    Json send;
    send.set("in", PTSLReply::sample((*selected)["in_time"]))
        .set("out", PTSLReply::sample((*selected)["out_time"]))
        .set("session_info", (*info)["session_info"].as<std::string>().value_or(""))
        .set("movies", std::move(*linked))
        .setIfPresent("session", *session)
        .setIfPresent("tc_rate", *rate)
        .setIfPresent("session_start", start)
        .setIfPresent("link_track", linkTrack);
    // Empty when connect() couldn't learn the version; the read succeeds without it.
    if (proToolsVersion)
        send.set("pro_tools", proToolsVersion->release());
    return ProToolsSendRead::fromJson(send);
}

ProToolsResult<std::vector<MovieFile>> NativePTSLReader::readMovies() {
    const std::scoped_lock held(lock);
    const auto linked = movies();
    if (!linked)
        return failWith(linked.error());
    return MovieFile::listFromJson(*linked);
}

ProToolsResult<std::optional<std::string>> NativePTSLReader::readSessionRate() {
    const std::scoped_lock held(lock);
    return sessionRate();
}

ProToolsResult<std::optional<std::string>> NativePTSLReader::readSessionName() {
    const std::scoped_lock held(lock);
    return sessionName();
}

ProToolsResult<std::optional<std::string>> NativePTSLReader::readSessionStart() {
    const std::scoped_lock held(lock);
    return sessionStart();
}

ProToolsResult<std::optional<std::string>> NativePTSLReader::readSessionPath() {
    const std::scoped_lock held(lock);
    return call(PTSLCommand::getSessionPath, PTSLBody::empty).map(PTSLReply::sessionPath);
}

std::optional<std::string> NativePTSLReader::moviesNote() const {
    // Takes only flag, so a caller needn't wait for a command that may run until its time-out.
    const std::scoped_lock held(flag);
    return moviesNote_;
}

void NativePTSLReader::shutdown() {
    const std::scoped_lock held(lock);
    close();
}

bool NativePTSLReader::writesOn() const {
    const std::scoped_lock held(flag);
    return writesOn_;
}

void NativePTSLReader::setWritesOn(bool on) {
    // Works from the next exchange() on, which asks writesOn() for each command; one already sent
    // isn't affected.
    const std::scoped_lock held(flag);
    writesOn_ = on;
}

std::optional<PTSLVersion> NativePTSLReader::lastVersion() const {
    const std::scoped_lock held(flag);
    return seenVersion;
}

ProToolsResult<> NativePTSLReader::updateVideo(std::int64_t microseconds) {
    const std::scoped_lock held(lock);
    if (const auto answer = call(PTSLCommand::updateVideo, PTSLBody::updateVideo(microseconds)); !answer)
        return failWith(answer.error());
    return {};
}

ProToolsResult<std::int64_t> NativePTSLReader::readCursorSample() {
    const std::scoped_lock held(lock);
    // The start of the selection stands for the cursor.
    return selection().map([](const Json& selected) { return PTSLReply::sample(selected["in_time"]); });
}

ProToolsResult<Json> NativePTSLReader::selection() {
    return callWorded(PTSLCommand::getTimelineSelection, PTSLBody::selection, PTSLBody::selectionOlder);
}

/// The command came partway through the service's first version, so a refusal there means an old Pro Tools.
ProToolsReadError NativePTSLReader::explainSelectionFailure(ProToolsReadError error) const {
    // Only a refusal from a known version with a major number of 1 or less is reworded; every
    // other error goes back unchanged.
    if (!error.refused || !proToolsVersion || proToolsVersion->major > 1)
        return error;
    return Error{fmt::format("Quillmar needs Pro Tools 2023.9 or later to read the selection (this Pro Tools: {}). {}",
                             proToolsVersion->release(), error.description)};
}

ProToolsResult<std::optional<std::string>> NativePTSLReader::sessionName() {
    return text(PTSLCommand::getSessionName, "session_name");
}

ProToolsResult<std::optional<std::string>> NativePTSLReader::sessionRate() {
    return text(PTSLCommand::getSessionTimeCodeRate, "current_setting");
}

ProToolsResult<std::optional<std::string>> NativePTSLReader::sessionStart() {
    return text(PTSLCommand::getSessionStartTime, "session_start_time");
}

ProToolsResult<std::optional<std::string>> NativePTSLReader::text(PTSLCommand command, std::string_view key) {
    // An answer without a string under the key is a success with no value; only a failed command
    // is an error.
    return call(command, PTSLBody::empty).map([&](const Json& answer) { return answer[key].as<std::string>(); });
}

ProToolsResult<Json> NativePTSLReader::movies() {
    // Once paging has worked, the plain request is skipped. Until then it goes first, and only a
    // refusal that mentions pagination leads to pages.
    if (pagedMovies)
        return moviesByPages();
    const auto answer = call(PTSLCommand::getFileLocation, PTSLBody::movies);
    // A plain answer clears the note that an earlier paged read may have left.
    if (answer)
        noteMovies(std::nullopt);
    else if (answer.error().refused && contains(answer.error().description, "pagination"))
        return moviesByPages();
    return answer.map(PTSLReply::movies);
}

ProToolsResult<Json> NativePTSLReader::moviesByPages() {
    auto page = call(PTSLCommand::getFileLocation, PTSLBody::moviesPage(moviePage));
    if (!page)
        return page;
    // Set only after a page has come, so a failed try leaves the plain request first in line next
    // time. close() doesn't clear it, so it outlasts the connection.
    pagedMovies = true;
    const std::optional<std::int64_t> total = PTSLReply::movieTotal(*page);
    // An empty total compares as less than any number, so nothing more is asked. With a total of
    // 2,500 and 1,000 movies received, a single page of 2,500 is requested, and it replaces the
    // first instead of adding to it.
    if (total > PTSLReply::movieCount(*page))
        page = call(PTSLCommand::getFileLocation, PTSLBody::moviesPage(*total));
    // If the larger page fails the whole read fails, rather than giving out a list known to be
    // short.
    if (!page)
        return page;
    noteMovies(fmt::format("movies read with paging · total {} · got {}",
                           total ? fmt::format("{}", *total) : "not said", PTSLReply::movieCount(*page)));
    return PTSLReply::movies(*page);
}

void NativePTSLReader::noteMovies(std::optional<std::string> note) {
    const std::scoped_lock held(flag);
    moviesNote_ = std::move(note);
}

/// Without a known version, only a refusal can tell that Pro Tools takes the older wording.
ProToolsResult<Json> NativePTSLReader::callWorded(PTSLCommand command, std::string_view newer, std::string_view older) {
    bool sentNewer = false;
    // The wording is chosen when callOnce() asks for the body, after connect() has set
    // olderWording. A retry asks again, so sentNewer tells what the last attempt sent.
    auto answer = call(command, [&] {
        sentNewer = !olderWording;
        return sentNewer ? newer : older;
    });
    // The older wording is worth a try only if the newer one was sent and refused while the
    // version is unknown. With a known version, connect() has already chosen.
    if (answer || !answer.error().refused || !sentNewer || proToolsVersion)
        return answer;
    answer = call(command, older);
    // Kept only if the older wording was accepted; the next connect() sets it anew.
    if (answer)
        olderWording = true;
    return answer;
}

ProToolsResult<Json> NativePTSLReader::call(PTSLCommand command, std::string_view body) {
    return call(command, [body] { return body; });
}

ProToolsResult<Json> NativePTSLReader::call(PTSLCommand command, const Body& body) {
    if (connection && connection->exhausted())
        close();
    // Noted before callOnce(), which may open a connection itself. One that was there before may
    // have gone stale, so a drop earns a second attempt on a new connection; a drop on a fresh one
    // is reported at once.
    const bool mayBeStale = connection.has_value();
    Attempt<Json> attempt = callOnce(command, body);
    if (!attempt && attempt.error().droppedConnection && mayBeStale)
        attempt = callOnce(command, body);
    if (!attempt)
        return failWith(attempt.error().error);
    return std::move(*attempt);
}

NativePTSLReader::Attempt<Json> NativePTSLReader::callOnce(PTSLCommand command, const Body& body) {
    if (!connection)
        if (const auto connected = connect(); !connected)
            return failWith(connected.error());
    constexpr PTSLVersion ours = PTSLRequest::clientVersion;
    // The request names the lower of the two versions: an older Pro Tools sees its own, a newer or
    // unknown one sees ours.
    return exchange({.command = command,
                     .sessionID = sessionID,
                     .version = std::min(ours, proToolsVersion.value_or(ours)),
                     .bodyJSON = std::string(body())});
}

NativePTSLReader::Attempt<void> NativePTSLReader::connect() {
    auto opened = H2Connection::open(network, clock, options.host, options.port, options.timeout);
    // This failure isn't marked as a dropped connection, so call() doesn't try again.
    if (!opened)
        return failWith(Failure{opened.error()});
    // Must be in place before the first exchange(), which sends through this field and empties it
    // when unary() fails.
    connection.emplace(std::move(*opened));

    const auto registered = exchange({.command = PTSLCommand::registerConnection,
                                      .bodyJSON = PTSLBody::registerBody(options.company, options.application)});
    if (!registered)
        return failWith(registered.error());
    sessionID = (*registered)["session_id"].as<std::string>().value_or("");

    const auto version = exchange(
        {.command = PTSLCommand::getPTSLVersion, .sessionID = sessionID, .bodyJSON = std::string(PTSLBody::empty)});
    // A refused or unreadable answer leaves the connection open and the version unknown. If
    // unary() failed, exchange() has closed the connection, which is what the test below looks
    // for.
    proToolsVersion = version ? PTSLReply::version(*version) : std::nullopt;
    // An unknown version counts as a new one; callWorded() then finds out by a refusal.
    olderWording = proToolsVersion && *proToolsVersion < PTSLVersion::samplesRenamed;
    // We can do without the version, but not without the connection.
    if (!connection)
        return failWith(version.error());
    // An unknown version doesn't overwrite the last one seen, which also outlives close().
    if (proToolsVersion) {
        const std::scoped_lock held(flag);
        seenVersion = proToolsVersion;
    }
    return {};
}

NativePTSLReader::Attempt<Json> NativePTSLReader::exchange(const PTSLRequest& request) {
    // Asked before anything is sent, for registration too. A no from the guard leaves the
    // connection open.
    if (const auto reason = PTSLGuard::refusal(rawValue(request.command), writesOn()))
        return failWith(Failure{refusal(request.command, *reason)});

    // Each exchange has a deadline of its own, so a command that must first connect, register and
    // ask for the version can take longer than one time-out.
    const auto body = connection->unary(GRPCFrame::wrap(request.encoded()), clock.uptime() + options.timeout);
    if (!body) {
        // After a failure the stream may be half read, so the connection can't serve another call.
        close();
        // A time-out is known by its text alone, so H2Connection must go on giving exactly its
        // timedOut words.
        const std::string& words = body.error().description;
        // A slow Pro Tools would be just as slow a second time.
        return failWith(
            Failure{.error = named(request.command, words), .droppedConnection = words != H2Connection::timedOut});
    }
    return reply(request.command, *body).map_error([](ProToolsReadError error) { return Failure{std::move(error)}; });
}

void NativePTSLReader::close() {
    // The session id and version hold for one connection and must go with it.
    connection.reset();
    sessionID.clear();
    proToolsVersion.reset();
}

} // namespace qm
