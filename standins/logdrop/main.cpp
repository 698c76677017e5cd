// The makers' log drop: takes the zips that Send Log posts. See docs/standins/log-drop.md.
#include "QMCore/support/Collections.h"
#include "QMCore/support/Json.h"
#include "QMCore/support/Numbers.h"
#include "QMHost/portable/PosixFileSystem.h"
#include "standins/common/HttpServer.h"
#include "standins/common/StandIn.h"

#include <fmt/core.h>

#include <deque>

namespace qm::standin {
namespace {

// Keeps each post to /logs on disk before judging it, so that even a refused one can be looked at
// afterwards. A kept post then meets the queued refusals, the key check and the zip check, in that
// order. The script's commands steer the queue and the listening.
class LogDrop {
public:
    LogDrop(std::string key, Path folder, int port, Script& script) : key(std::move(key)), folder(std::move(folder)) {
        listen(port);
        // The address is copied once. It still holds after "service on", which listens on the same
        // port again.
        script.add("url", "The address to post to", [url = server->url("/logs")] { return url; });
        script.add("refuse STATUS [REASON]", "Refuses one more of the coming posts",
                   [this](int status, const std::optional<std::string>& reason) {
                       // Refusals queue up in the order they were added, and each is used by one
                       // post.
                       refusals.push_back(refusal(status, reason));
                   });
        // The port is read back from the server instead of reusing the constructor's argument,
        // which may be 0 for a port of the system's choosing. The old server is reset even for
        // "on", to release the port before it is bound again. Posts and refusals live outside the
        // server and survive this.
        script.add("service on|off", "Listens, or stops", [this, port = server->port()](bool on) {
            server.reset();
            if (on)
                listen(port);
        });
        script.add("posts", "Every post as JSON: its headers, and the file that holds its body",
                   [this] { return Json(posts).dump(); });
    }

private:
    using Response = HttpServer::Response;

    // Without a reason the body is empty, not a JSON object that lacks its error.
    static Response refusal(int status, const std::optional<std::string>& reason) {
        return {.status = status, .body = reason ? Json::object({{"ok", false}, {"error", *reason}}).dump() : ""};
    }

    void listen(int port) {
        server.emplace([this](const HttpServer::Request& request) { return answer(request); }, port);
    }

    Response answer(const HttpServer::Request& request) {
        // A request turned away here leaves no record and uses up no refusal.
        if (request.method != "POST" || request.path != "/logs")
            return refusal(404, "no such place");
        // The count is read before keep adds the post, so the first one is "log-1".
        const std::string id = fmt::format("log-{}", posts.size() + 1);
        if (const auto kept = keep(request, id); !kept)
            return refusal(500, kept.error().description);
        // This comes before the key check, so a post with a wrong key uses up a refusal too.
        if (!refusals.empty()) {
            Response next = std::move(refusals.front());
            refusals.pop_front();
            return next;
        }
        if (lookUp(request.headers, "x-qm-key") != key)
            return refusal(403, "wrong key");
        // Zip files begin with "PK". The type must match exactly, so one followed by parameters is
        // refused.
        if (lookUp(request.headers, "content-type") != "application/zip" || !request.body.starts_with("PK"))
            return refusal(400, "not a zip");
        return {.body = Json::object({{"ok", true}, {"id", id}}).dump()};
    }

    Result<> keep(const HttpServer::Request& request, const std::string& id) {
        const Path file = folder / (id + ".zip");
        Json headers = Json::object();
        for (const auto& [name, value] : request.headers)
            headers.set(name, value);
        // The post is recorded before its file is written. If writing fails, the post still
        // counts, and the next one gets a new id.
        posts.push_back(Json::object({{"headers", headers}, {"file", file.string()}}));
        return files.makeFolders(folder).and_then([&] { return files.writeAtomically(file, request.body); });
    }

    const std::string key;
    const Path folder;
    host::PosixFileSystem files;
    std::optional<HttpServer> server;
    std::deque<Response> refusals;
    Json::Array posts;
};

} // namespace
} // namespace qm::standin

int main(int argc, char** argv) {
    using qm::standin::StandIn;
    StandIn standIn(argc, argv, "Log Drop");
    const auto key = standIn.option("--key");
    const auto port = qm::parseInt(standIn.option("--port").value_or("0"));
    if (!key || !port || *port < 0 || *port > 65535)
        StandIn::giveUp("usage: standin-logdrop --key KEY [--port PORT] [--folder FOLDER]");
    const qm::Path folder(standIn.option("--folder").value_or((standIn.places().home / "Log Drop").string()));
    qm::standin::LogDrop drop(*key, folder, static_cast<int>(*port), standIn.script());
    return standIn.run();
}
