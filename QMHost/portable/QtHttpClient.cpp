/*
 * Sends HTTP requests through Qt's network manager, with one Transfer for each. send checks and
 * starts the request and returns a Subscription that cancels it. From then on Qt's signals drive
 * the Transfer: receive gathers the body, and an answer, a fault, a timeout or an overlong body
 * all end in finish, which queues the call of onDone. There are no locks, so sending and
 * cancelling belong on the one thread that runs the event loop.
 */
#include "QMHost/portable/QtHttpClient.h"

#include "QMCore/support/Numbers.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>

#include <chrono>

namespace qm::host {
namespace {

// The length is given because the text holds a null character, at which it would otherwise end.
constexpr std::string_view forbiddenInHeaders{"\r\n\0", 3};

Result<QNetworkRequest, HttpError> translated(const HttpRequest& request) {
    const QUrl url(QString::fromStdString(request.url), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || (url.scheme() != "http" && url.scheme() != "https"))
        return failWith(HttpError{.description = "The address isn't a web address."});

    QNetworkRequest result(url);
    for (const auto& [name, value] : request.headers) {
        // A line break in the name or the value would end the header early and begin another.
        if ((name + value).find_first_of(forbiddenInHeaders) != std::string::npos)
            return failWith(HttpError{.description = "The request has a line break in a header."});
        result.setRawHeader(QByteArray::fromStdString(name), QByteArray::fromStdString(value));
    }
    const bool posts = request.method == HttpRequest::Method::post;
    // A POST follows redirects only within the same scheme, host and port. A GET may go elsewhere,
    // but not from https to http.
    result.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                        posts ? QNetworkRequest::SameOriginRedirectPolicy : QNetworkRequest::NoLessSafeRedirectPolicy);
    return result;
}

HttpError::Kind kindOf(QNetworkReply::NetworkError error) {
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError: // No route to the host, among others.
        return HttpError::Kind::offline;
    case QNetworkReply::ProtocolFailure:
        return HttpError::Kind::notHttp;
    default:
        return HttpError::Kind::other;
    }
}

/// Qt numbers the faults of the connection and of proxies below those that only restate an HTTP status.
bool isTransportFault(QNetworkReply::NetworkError error) {
    // HostNotFoundError, 3, is a transport fault. ContentNotFoundError, 203, only restates a 404
    // and isn't, as the limit is 201.
    return error != QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied;
}

/// One request. It deletes itself when it has ended.
class Transfer final : public QObject {
public:
    // As a child of the network manager, a transfer still under way is destroyed with the client,
    // and its onDone isn't called then.
    Transfer(QObject& parent, HttpHandlers handlers) : QObject(&parent), handlers(std::move(handlers)) {}

    void watch(QNetworkReply* started, const HttpRequest& request) {
        reply = started;
        reply->setParent(this);
        replyLimit = request.replyLimit;
        connect(reply, &QNetworkReply::readyRead, this, [this] { receive(); });
        connect(reply, &QNetworkReply::uploadProgress, this, [this] { silence.start(); });
        connect(reply, &QNetworkReply::finished, this, [this] { finish(outcome()); });
        connect(&silence, &QTimer::timeout, this, [this] { giveUp("The request timed out."); });
        // Sending and receiving restart this timer, so it limits silence and not the whole
        // request. At 30 seconds, a download of five minutes passes if no gap reaches 30 seconds.
        silence.start(std::chrono::milliseconds(roundedInt(request.timeout * 1000)));
    }

    /// The handler is called from the event loop, so that it can run an alert without Qt's network code below it.
    void finish(HttpResult result) {
        // From here on no signal of the reply or the timer can bring about a second end.
        stop();
        const auto deliver = [this, result = std::make_shared<HttpResult>(std::move(result))] {
            // Taken out first, because cancel clears it. The call comes last, and nothing of this
            // object is used after it.
            const auto onDone = std::move(handlers.onDone);
            cancel();
            if (onDone)
                onDone(std::move(*result));
        };
        QMetaObject::invokeMethod(this, deliver, Qt::QueuedConnection);
    }

    // Also works between finish and the queued delivery, which then finds no handler. So onDone
    // isn't called after a cancellation.
    void cancel() {
        stop();
        handlers.onDone = nullptr;
        deleteLater();
    }

private:
    void stop() {
        silence.stop();
        // Emptied and disconnected before the abort, because abort emits `finished` at once, which
        // would lead back into finish.
        if (QNetworkReply* running = std::exchange(reply, nullptr)) {
            running->disconnect(this);
            running->abort();
        }
    }

    void giveUp(std::string why) { finish(failWith(HttpError{.description = std::move(why)})); }

    void receive() {
        silence.start();
        // Checked before reading, so the body stays within the limit. With a limit of 100 and 80
        // bytes gathered, 20 more pass and 21 end the transfer.
        if (reply->bytesAvailable() > replyLimit - std::ssize(body))
            return giveUp("The server's answer is too long.");
        const QByteArray bytes = reply->readAll();
        body.append(bytes.begin(), bytes.end());
        if (handlers.onProgress)
            handlers.onProgress(std::ssize(body));
    }

    HttpResult outcome() {
        // A 404 has a status and counts as a reply. A connection lost halfway has one too, but its
        // transport fault makes it a failure, and the partial body is dropped.
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (status.isValid() && !isTransportFault(reply->error()))
            return HttpReply{status.toInt(), std::move(body)};
        std::string words = reply->errorString().toStdString();
        if (!words.ends_with('.'))
            words += '.';
        return failWith(HttpError{kindOf(reply->error()), std::move(words)});
    }

    HttpHandlers handlers;
    QNetworkReply* reply = nullptr;
    QTimer silence;
    std::int64_t replyLimit = 0;
    std::string body;
};

} // namespace

QtHttpClient::QtHttpClient() = default;
// Defined here because the header only declares QNetworkAccessManager, and deleting it takes the
// full type.
QtHttpClient::~QtHttpClient() = default;

Subscription QtHttpClient::send(const HttpRequest& request, HttpHandlers handlers) {
    if (!network)
        network = std::make_unique<QNetworkAccessManager>();

    // Turns null when the transfer deletes itself, so that a late cancellation does nothing.
    const QPointer transfer(new Transfer(*network, std::move(handlers)));
    // A refused request is reported through onDone as well, after send has returned, so callers
    // have one path for failures.
    if (const auto prepared = translated(request); !prepared)
        transfer->finish(failWith(prepared.error()));
    else if (request.method == HttpRequest::Method::post)
        transfer->watch(network->post(*prepared, QByteArray::fromStdString(request.body)), request);
    else
        transfer->watch(network->get(*prepared), request);

    return Subscription([transfer] {
        if (transfer)
            transfer->cancel();
    });
}

} // namespace qm::host
