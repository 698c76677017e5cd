#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

class QTcpServer;

namespace qm::standin {

/// A web server on this machine's loopback address, one request to a connection. It works on the main queue, so a
/// test's server answers while the test waits.
class HttpServer {
public:
    struct Request {
        std::string method;
        std::string path;
        /// By their names in lower case.
        std::map<std::string, std::string> headers;
        std::string body;
    };

    struct Response {
        enum class Delivery {
            whole,
            cutOff,  ///< Hangs up after half of the body.
            stalled, ///< Sends half of the body, then nothing.
            hangUp,  ///< Hangs up without a word.
            silence, ///< Never answers.
            raw      ///< The body alone, without status line or headers.
        };

        int status = 200;
        std::string body = {};
        std::map<std::string, std::string> headers = {};
        Delivery delivery = Delivery::whole;
    };

    using Handler = std::function<Response(const Request&)>;

    /// Port 0 is any free one. Throws when it can't listen.
    explicit HttpServer(Handler handler, int port = 0);
    ~HttpServer();

    int port() const;
    /// The address of a path that begins with "/".
    std::string url(std::string_view path) const;

private:
    void accept();

    Handler handler;
    std::unique_ptr<QTcpServer> server;
};

} // namespace qm::standin
