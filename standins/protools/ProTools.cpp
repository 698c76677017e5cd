/*
 * Keeps one open session and hands it to everything that shows or reports it. The script's
 * commands, and selections made in the window, reach the session through open, close and edit;
 * each of these passes the result to publish, which updates the scripting service, the window and
 * the video engine, and each tells the log what happened. Deleting the video track is the one
 * change that goes round them. A command that needs a session fails when none is open, and the
 * session stays as it was when a new file can't be read.
 */
#include "standins/protools/ProTools.h"

#include "QMCore/support/Collections.h"
#include "QMCore/support/Text.h"

#include <QCoreApplication>
#include <QScreen>

#include <fmt/core.h>

#include <tuple>

namespace qm::standin {

using Fault = ScriptingService::Fault;
using Times = std::optional<std::int64_t>;

// The callbacks given to the service and the window use the video engine, and the server uses the
// service. Members are built in the order the class declares them and destroyed in reverse, so the
// engine has to stay declared before the service and the window, and the service before the
// server.
ProTools::ProTools(StandIn& standIn)
    : standIn(standIn),
      service(clock, [this](std::int64_t microseconds) { videoEngine.tell(fmt::format("goto {}", microseconds)); }),
      server(service),
      window(standIn.tree().root(),
             {.select = [this](const Timeline::Selection& selection) { std::ignore = select(selection); },
              .videoIsOpen = [this] { return videoEngine.ask("window") == "on"; },
              .toggleVideo = [this] { videoEngine.tell("toggle"); }}) {
    // This fills the log, which the commands below use without checking that it is there.
    if (const auto started = start(); !started)
        StandIn::giveUp(started.error().description);
    addSessionCommands(standIn.script());
    addLogCommands(standIn.script());
    addServiceCommands(standIn.script());
    addVideoCommands(standIn.script());
    window.show();
}

// Each step runs only if the one before succeeded, and the first error is the one returned. The
// log comes first because opening a session writes to it, the engine comes before the session so
// that it hears the session's rate, and listening comes last so that the first client already
// finds the session open. Without --session the third step succeeds and leaves no session open.
Result<> ProTools::start() {
    const std::optional<std::string> file = standIn.option("--session");
    return ProToolsLog::create(files, clock, standIn.places().home)
        .map([this](ProToolsLog created) { log.emplace(std::move(created)); })
        .and_then([this] { return startVideoEngine(); })
        .and_then([&] { return file ? open(*file) : Result<>(); })
        .and_then([this] { return listen(); });
}

Result<> ProTools::startVideoEngine() {
    // Success, not an error, so that start() goes on to the session and the port.
    if (holds(standIn.arguments(), "--no-video-engine"))
        return {};
    // The engine's program is looked for in the folder of this one.
    const Path programs(QCoreApplication::applicationDirPath().toStdString());
    // The engine picks its own options out of ours.
    return videoEngine.start(launcher,
                             {.program = programs / "standin-video-engine", .arguments = standIn.arguments()});
}

void ProTools::addSessionCommands(Script& script) {
    script.add("open FILE", "Closes the session and opens this one",
               [this](const std::string& file) { return open(file); });
    // Replaces the whole session through edit(), so the log gets only the differences and no
    // closing or opening lines. The file is read first: a bad one leaves the session untouched.
    script.add("update FILE", "Edits the open session into this one", [this](const std::string& file) {
        return readSession(file).and_then(
            [this](const ProToolsSession& next) { return edit([&](ProToolsSession& open) { open = next; }); });
    });
    script.add("close", "Closes the session", [this] { close(); });
    script.add("session", "The open session as its file would have it, or null",
               [this] { return (session ? session->toJson() : Json()).dump(); });
    script.add("select IN OUT [TRACK…]", "Selects these samples, and these tracks if any are named",
               [this](std::int64_t in, std::int64_t out, const std::vector<std::string>& tracks) {
                   return select({.in = in, .out = out, .tracks = tracks});
               });
    // A cursor is a selection of no length: "cursor 48000" selects from 48000 to 48000. It names
    // no tracks, so the tracks keep their selection.
    script.add("cursor SAMPLE", "Sets the cursor", [this](std::int64_t at) { return select({.in = at, .out = at}); });
    // Every movie with this path changes, and a path that matches none still counts as success.
    // The log stays silent, since it compares movies by path alone.
    script.add("online PATH on|off", "Brings a movie online or takes it off", [this](const std::string& path, bool on) {
        return edit([&](ProToolsSession& open) {
            for (ProToolsSession::Movie& movie : open.movies)
                if (movie.path == path)
                    movie.online = on;
        });
    });
    script.add("delete-video-track", "Deletes the video track; its movies stay linked", [this]() -> Result<> {
        if (!session)
            return fail("no session is open");
        // Doesn't use edit(), which would log the emptied track as a playlist with nothing in it.
        // Here the log gets the lines of a deletion instead.
        session->videoTrack.clear();
        log->videoTrackDeleted();
        publish();
        return {};
    });
    script.add("place X Y WIDTH HEIGHT", "Puts the window's contents there",
               [this](int x, int y, int width, int height) { window.setGeometry(x, y, width, height); });
    script.add("screen", "Gives X Y WIDTH HEIGHT of the room for windows on its screen", [this] {
        // Leaves out what the system keeps for itself, such as a menu bar or dock.
        const QRect room = window.screen()->availableGeometry();
        return fmt::format("{} {} {} {}", room.x(), room.y(), room.width(), room.height());
    });
    script.add("front", "Brings the window to the front", [this] {
        // Raising only changes the stacking; activating asks for the keyboard focus as well.
        window.raise();
        window.activateWindow();
    });
}

void ProTools::addLogCommands(Script& script) {
    script.add("transfer NAME", "Logs a transfer to an editor, such as \"RX 11 Connect\"",
               [this](const std::string& name) { log->line("Performing TCommand: " + name); });
    script.add("plug-in NAME VERSION", "Logs a loaded RX Connect plug-in, named such as \"RX 11\"",
               [this](const std::string& name, const std::string& version) {
                   log->line(fmt::format("Plug-In: {} ConnectAAXHook.aaxplugin, {} (loaded)", name, version));
               });
    script.add("dashboard", "Logs a session opening without a name",
               [this] { log->line("MakeProToolsDocForOpen command"); });
    // Changes nothing: edit() is used for its check that a session is open. As the session is the
    // same before and after, edit() itself adds no lines to the log.
    script.add("loop-play", "Logs loop playback's playlist",
               [this] { return edit([this](ProToolsSession& open) { log->looped(open); }); });
    script.add("log TEXT", "Logs any line", [this](const std::string& text) { log->line(text); });
}

void ProTools::addServiceCommands(Script& script) {
    script.add("refuse COMMAND|all [TIMES]", "Answers with the status Failed",
               [this](const std::string& command, Times times) {
                   return misbehave(command, {.kind = Fault::Kind::refuse, .times = times});
               });
    script.add("stall COMMAND|all SECONDS [TIMES]", "Answers late",
               [this](const std::string& command, double seconds, Times times) {
                   return misbehave(command, {.kind = Fault::Kind::stall, .seconds = seconds, .times = times});
               });
    script.add("drop COMMAND|all [TIMES]", "Cuts the connections in place of an answer",
               [this](const std::string& command, Times times) {
                   return misbehave(command, {.kind = Fault::Kind::drop, .times = times});
               });
    script.add("behave", "Ends all refusing, stalling and dropping", [this] { service.behave(); });
    script.add("cut", "Cuts the open connections now", [this] { server.cutConnections(); });
    script.add("service on|off", "Listens, or stops and cuts the connections", [this](bool on) {
        if (on)
            return listen();
        server.stopListening();
        // Spelled out because both returns must give the lambda the same type, which empty braces
        // wouldn't.
        return Result<>();
    });
    script.add("connections", "How many were accepted, and how many are open",
               [this] { return fmt::format("{} {}", server.connectionsAccepted(), server.connectionsOpen()); });
    script.add("calls", "Every scripting call so far, as JSON", [this] { return service.calls().dump(); });
    script.add("forget-calls", "Empties that list", [this] { service.forgetCalls(); });
}

void ProTools::addVideoCommands(Script& script) {
    script.add("video COMMAND…", "Runs a command of the video engine; try \"video help\"",
               [this](const std::vector<std::string>& words) {
                   // The script has already split the line into words, so each is quoted again
                   // before joining, to reach the engine as the same words. The engine's reply
                   // becomes this command's reply.
                   return videoEngine.ask(join(mapped(words, quotedWord), " "));
               });
}

// Stops at the first of reading, parsing and converting that fails, and returns its error. It
// changes nothing here, so callers can keep their session when it fails.
Result<ProToolsSession> ProTools::readSession(const std::string& file) const {
    return files.read(Path(file)).and_then(Json::parse).and_then(ProToolsSession::fromJson);
}

// The old session is closed only once the new one has been read, so a bad file leaves it open.
// Closing comes before the assignment because the log's closing line needs the old name.
Result<> ProTools::open(const std::string& file) {
    return readSession(file).map([this](ProToolsSession next) {
        close();
        session = std::move(next);
        publish();
        log->opened(*session);
    });
}

// Does nothing without a session, so open() can call it at launch too.
void ProTools::close() {
    if (!session)
        return;
    // Has to come before the reset, which destroys the session it reads.
    log->closed(*session);
    session.reset();
    publish();
}

// The way to change the open session in place. The copy taken beforehand lets the log work out
// what changed; a change made elsewhere must publish and log for itself. Without a session,
// `change` is never called.
Result<> ProTools::edit(const std::function<void(ProToolsSession&)>& change) {
    if (!session)
        return fail("no session is open");
    const ProToolsSession before = *session;
    change(*session);
    publish();
    log->changed(before, *session);
    return {};
}

Result<> ProTools::select(const Timeline::Selection& selection) {
    return edit([&](ProToolsSession& open) {
        open.select(selection.in, selection.out);
        // No names means that the tracks stay as they are. Otherwise the names replace the old
        // choice: with tracks A, B and C, naming B selects B and deselects A and C. A name that no
        // track has is passed over without an error.
        if (!selection.tracks.empty())
            for (ProToolsSession::Track& track : open.tracks)
                track.selected = holds(selection.tracks, track.name);
    });
}

// Has to follow each change of the session, its closing included. The service and the window are
// then given an empty session, while the engine is told nothing.
void ProTools::publish() {
    service.setSession(session);
    window.display(session);
    if (session)
        videoEngine.tell("rate " + quotedWord(session->rate));
}

// For "all" no command is found, and the empty id goes on to the service, where it stands for the
// commands without a fault of their own. Any other unknown name is an error.
Result<> ProTools::misbehave(const std::string& command, Fault fault) {
    const std::optional<CommandID> id = commandNamed(command);
    if (!id && command != "all")
        return fail(fmt::format("no scripting command \"{}\"", command));
    service.misbehave(id, fault);
    return {};
}

Result<> ProTools::listen() {
    return server.listen(static_cast<std::uint16_t>(standIn.places().ptslPort));
}

} // namespace qm::standin
