/*
 * Answers HTTP requests on the local host with what a handler returns, including answers that are
 * cut off or never come. accept gives each connection its own buffer; as bytes arrive, parsed
 * tries the whole buffer again until a request is complete, then the handler runs and answer
 * writes its response. The response's delivery decides how much is sent and whether the connection
 * closes. Qt's signals drive it all, so it needs a running event loop.
 */
#include "standins/common/HttpServer.h"

#include "QMCore/support/Numbers.h"
#include "QMCore/support/Text.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <fmt/core.h>

#include <span>
#include <stdexcept>

namespace qm::standin {
namespace {

using Delivery = HttpServer::Response::Delivery;

/// Absent until all of it has come.
std::optional<HttpServer::Request> parsed(std::string_view bytes) {
    constexpr std::string_view blankLine = "\r\n\r\n";
    const std::size_t headEnd = bytes.find(blankLine);
    if (headEnd == std::string_view::npos)
        return std::nullopt;

    const std::vector<std::string> lines = split(bytes.substr(0, headEnd), "\r\n");
    const std::vector<std::string> words = split(lines.front(), " ");
    HttpServer::Request request{.method = words.front(), .path = words.size() > 1 ? words[1] : ""};
    for (const std::string& line : std::span(lines).subspan(1)) {
        const std::size_t colon = line.find(':');
        // Names are stored in lower case, so look-ups such as that of content-length below must
        // use it; a repeated header keeps its last value.
        const std::string name = QByteArray::fromStdString(line.substr(0, colon)).toLower().toStdString();
        request.headers[name] = trimSpaces(line.substr(colon + 1));
    }

    const std::string_view body = bytes.substr(headEnd + blankLine.size());
    const auto length = request.headers.find("content-length");
    // With a length of 10 and only 4 bytes here, the request waits for more. A length that isn't a
    // number counts as 0.
    if (length != request.headers.end() && std::ssize(body) < parseInt(length->second).value_or(0))
        return std::nullopt;
    request.body = body;
    return request;
}

std::string wireBytes(const HttpServer::Response& response) {
    if (response.delivery == Delivery::hangUp || response.delivery == Delivery::silence)
        return {};
    if (response.delivery == Delivery::raw)
        return response.body;
    std::string head = fmt::format("HTTP/1.1 {} Answer\r\nConnection: close\r\nContent-Length: {}\r\n", response.status,
                                   response.body.size());
    for (const auto& [name, value] : response.headers)
        head += fmt::format("{}: {}\r\n", name, value);
    // Content-Length above gives the full size, so a client can tell that a cut body is
    // incomplete: of 10 bytes, 5 are sent.
    const std::size_t sent = response.delivery == Delivery::whole ? response.body.size() : response.body.size() / 2;
    return head + "\r\n" + response.body.substr(0, sent);
}

void answer(QTcpSocket& socket, const HttpServer::Response& response) {
    socket.write(QByteArray::fromStdString(wireBytes(response)));
    // Qt sends what is still waiting before it closes. A stalled or silent connection stays open,
    // so the client is left waiting.
    if (response.delivery != Delivery::stalled && response.delivery != Delivery::silence)
        socket.disconnectFromHost();
}

} // namespace

HttpServer::HttpServer(Handler handler, int port)
    : handler(std::move(handler)), server(std::make_unique<QTcpServer>()) {
    // Port 0 lets the system choose a free one, which port() then reports.
    if (!server->listen(QHostAddress::LocalHost, static_cast<quint16>(port)))
        throw std::runtime_error(server->errorString().toStdString());
    QObject::connect(server.get(), &QTcpServer::newConnection, [this] { accept(); });
}

HttpServer::~HttpServer() = default;

int HttpServer::port() const {
    return server->serverPort();
}

std::string HttpServer::url(std::string_view path) const {
    return fmt::format("http://127.0.0.1:{}{}", port(), path);
}

void HttpServer::accept() {
    // One signal can stand for several waiting connections, so the loop takes them all.
    while (QTcpSocket* socket = server->nextPendingConnection()) {
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, received = std::string()]() mutable {
            received += socket->readAll().toStdString();
            if (const auto request = parsed(received))
                answer(*socket, handler(*request));
        });
    }
}

} // namespace qm::standin
