#pragma once

#include "QMCore/support/Lifetime.h"
#include "QMCore/support/Result.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace qm::host {

struct HttpRequest {
    enum class Method { get, post };

    Method method = Method::get;
    std::string url;
    /// Sent as they are, empty values too. One that holds a line break fails the request.
    std::vector<std::pair<std::string, std::string>> headers = {};
    std::string body = {};
    /// Seconds for which nothing may be sent or received.
    double timeout = 60;
    /// A reply with a longer body fails as soon as that is known.
    std::int64_t replyLimit = 4 << 20;

    bool operator==(const HttpRequest&) const = default;
};

/// A whole answer, whatever its status.
struct HttpReply {
    int status = 0;
    std::string body;
};

struct HttpError {
    enum class Kind {
        offline, ///< No network, a host that can't be found or reached, or a connection that was lost.
        notHttp, ///< What came back broke the rules of HTTP.
        other    ///< The time-out, a certificate that isn't trusted, a reply that is too long, and the like.
    };

    Kind kind = Kind::other;
    /// A sentence for the user.
    std::string description;
};

using HttpResult = Result<HttpReply, HttpError>;

struct HttpHandlers {
    /// Once and last, never inside send(). It may run an alert.
    std::function<void(HttpResult)> onDone;
    /// How many bytes of the reply's body have come.
    std::function<void(std::int64_t)> onProgress = nullptr;
};

/// HTTP and HTTPS, with certificates checked. A GET follows redirections, but never from HTTPS to HTTP; a POST only
/// within its own server, so that its headers reach nobody else. Main queue only.
class HttpClient {
public:
    virtual ~HttpClient() = default;

    /// Cancelling ends the transfer, and no handler is called afterwards.
    virtual Subscription send(const HttpRequest& request, HttpHandlers handlers) = 0;
};

} // namespace qm::host
