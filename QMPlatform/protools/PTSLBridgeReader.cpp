/*
 * Reads Pro Tools by way of a Python process that starts at the first request and is kept for
 * later ones. request() writes a command as one line and waits for one line of JSON, which
 * checked() turns into a value or an error. Output arrives through callbacks that fill a Replies
 * while the requester waits on it. One mutex lets a single request through at a time, because
 * nothing in a reply tells which command it answers.
 */
#include "QMPlatform/protools/PTSLBridgeReader.h"

#include <fmt/core.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <optional>
#include <string>

namespace qm {
namespace {

/// Its argument is the folder of the checkout's module.
constexpr const char* bridgeProgram = R"python(
import json, sys
sys.path.insert(0, sys.argv[1])
import ptsl_read

def movies(pt):
    files = pt.call("CId_GetFileLocation", {"file_filters": ["Video_Files"]}).get("file_locations") or []
    return [{"path": f.get("path", ""), "online": bool((f.get("info") or {}).get("is_online"))} for f in files]

def send(pt):
    selection = pt.call("CId_GetTimelineSelection", {"location_type": "TLType_Samples"})
    info = pt.call("CId_ExportSessionInfoAsText", {
        "include_file_list": False, "include_clip_list": False, "include_markers": False,
        "include_plugin_list": False, "include_track_edls": True, "show_sub_frames": False,
        "include_user_timestamps": False, "track_list_type": "SelectedTracksOnly",
        "fade_handling_type": "ShowCrossfades", "location_type": "TLType_Samples",
        "text_as_file_format": "TextEdit", "output_type": "ESI_String"})
    name = pt.call("CId_GetSessionName")
    rate = pt.call("CId_GetSessionTimeCodeRate")
    return {"ok": True, "session": name.get("session_name"), "tc_rate": rate.get("current_setting"),
            "in": int(selection.get("in_time") or 0), "out": int(selection.get("out_time") or 0),
            "session_info": info.get("session_info", ""), "movies": movies(pt)}

def serve(command):
    if command == "send":
        return send(ptsl_read.shared())
    if command == "movie":
        return {"ok": True, "movies": movies(ptsl_read.shared())}
    return {"ok": False, "error": "unknown command: " + command}

for line in sys.stdin:
    try:
        reply = json.dumps(serve(line.strip()))
    except Exception as error:
        reply = json.dumps({"ok": False, "error": str(error)})
    print(reply, flush=True)
)python";

/// The reply in a line, or the failure that it reports.
Result<Json> checked(std::string_view line) {
    auto reply = Json::parse(line);
    if (!reply)
        return reply;
    JsonFields status(*reply);
    const bool ok = status.required<bool>("ok");
    const auto error = status.finish(status.optional<std::string>("error"));
    // The ok value is looked at only after finish() has passed the reply, since required() gives a
    // plain bool even where the field is missing.
    if (!error)
        return failWith(error.error());
    if (!ok)
        return fail(error->value_or("Pro Tools read failed"));
    return reply;
}

} // namespace

/// Cuts one process's output into lines, on that process's thread, for a requester waiting on another.
class PTSLBridgeReader::Replies {
public:
    void append(std::string_view bytes) {
        const std::scoped_lock held(lock);
        // Output comes in pieces that needn't end with a line. If the buffer holds {"ok" and the
        // piece is :true} with a newline and then {"o, the line {"ok":true} is queued and {"o
        // waits for the next piece.
        for (std::size_t feed = bytes.find('\n'); feed != std::string_view::npos; feed = bytes.find('\n')) {
            // exchange() empties the buffer as it is used, so a second line in the same piece
            // doesn't begin with the first one's start.
            lines.push_back(std::exchange(buffer, {}).append(bytes.substr(0, feed)));
            bytes.remove_prefix(feed + 1);
        }
        buffer += bytes;
        ready.notify_all();
    }

    void end() {
        const std::scoped_lock held(lock);
        // Wakes a requester at once when the process dies, instead of leaving it to wait out its
        // time-out. Text without a closing newline is never given out.
        ended = true;
        ready.notify_all();
    }

    /// The oldest line not yet taken.
    Result<std::string> next(double timeout) {
        std::unique_lock held(lock);
        if (!ready.wait_for(held, std::chrono::duration<double>(timeout), [this] { return ended || !lines.empty(); }))
            return fail("Pro Tools read timed out");
        // Tested after the wait and without regard to ended, so a line that came before the exit
        // is still delivered.
        if (lines.empty())
            return fail("The Pro Tools reader (Python) stopped; check .venv and watcher/ptsl_gen");
        std::string line = std::move(lines.front());
        lines.pop_front();
        return line;
    }

private:
    std::mutex lock;
    std::condition_variable ready;
    // The start of a line whose newline hasn't come yet.
    std::string buffer;
    std::deque<std::string> lines;
    bool ended = false;
};

PTSLBridgeReader::PTSLBridgeReader(host::ProcessLauncher& launcher, const host::FileSystem& files, const Path& repo,
                                   double timeout)
    : launcher(launcher), files(files), python(repo / ".venv/bin/python"), watcherDir(repo / "watcher"),
      timeout(timeout) {}

PTSLBridgeReader::~PTSLBridgeReader() {
    letGo();
}

ProToolsResult<ProToolsSendRead> PTSLBridgeReader::readSend() {
    return request("send").and_then(ProToolsSendRead::fromJson);
}

ProToolsResult<std::vector<MovieFile>> PTSLBridgeReader::readMovies() {
    return request("movie").and_then([](const Json& reply) { return MovieFile::listFromJson(reply["movies"]); });
}

void PTSLBridgeReader::shutdown() {
    // Waits for a request under way, which holds the mutex until its reply or time-out. A later
    // request starts a new process.
    const std::scoped_lock held(lock);
    letGo();
}

Result<Json> PTSLBridgeReader::request(std::string_view command) {
    const std::scoped_lock held(lock);
    if (const auto started = ensureStarted(); !started)
        return failWith(started.error());
    if (!process)
        return fail("The Pro Tools reader didn't start");
    if (const auto written = process->write(fmt::format("{}\n", command)); !written)
        return failWith(written.error());

    const auto line = replies->next(timeout);
    if (!line) {
        // Replies are matched by their order alone, so a late one would answer the next request.
        process->kill();
        // The kill has to come first, because this gives up the process. The next request then
        // begins with a new one and an empty queue.
        letGo();
    }
    // A reply that reports a failure becomes an error here but leaves the process running; only a
    // missing line ends it.
    return line.and_then(checked);
}

Result<> PTSLBridgeReader::ensureStarted() {
    // A process that has exited since the last request is replaced without an error.
    if (process && process->isRunning())
        return {};
    const auto interpreter = files.attributes(python);
    if (!interpreter || !interpreter->isFile() || !interpreter->executable)
        return fail(fmt::format("No Python at {} (run setup_venv.sh in the repo)", python.string()));

    // Each process has its own Replies, shared with its callbacks. Output that comes after letGo()
    // still finds its object, and can't land among the lines of the next process.
    auto collected = std::make_shared<Replies>();
    // Under -c, Python puts the option itself in sys.argv[0], so the folder arrives as
    // sys.argv[1], where the program looks for it.
    auto launched = launcher.launch(
        {.program = python, .arguments = {"-u", "-c", bridgeProgram, watcherDir.string()}, .takesInput = true},
        {.onOutput = [collected](std::string_view bytes) { collected->append(bytes); },
         .onExit = [collected](host::ExitStatus) { collected->end(); }});
    if (!launched)
        return failWith(launched.error());
    // Both fields change only after a successful launch, so that the process and the replies
    // waited on belong together.
    process = std::move(*launched);
    replies = std::move(collected);
    return {};
}

/// The end of its input ends the bridge program.
void PTSLBridgeReader::letGo() {
    // Does nothing when no process is held, so the destructor may follow shutdown().
    if (process)
        process->closeInput();
    process.reset();
    replies.reset();
}

} // namespace qm
