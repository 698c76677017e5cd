#include "QMHost/linux/peers/PeerServer.h"

#include "QMHost/linux/peers/PeerFolder.h"
#include "QMHost/linux/peers/PeerProtocol.h"
#include "QMHost/portable/PosixFileSystem.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QUuid>

namespace qm::host {

namespace {

AXResult<Json> carryOut(const Json& message, ElementSource& tree) {
    const std::string operation = message["op"].as<std::string>().value_or("");
    const auto handle = static_cast<std::uint64_t>(message["element"].as<std::int64_t>().value_or(-1));
    if (operation == "attribute")
        return tree.attribute(handle, message["name"].as<std::string>().value_or("")).map(PeerProtocol::encoded);
    if (operation == "childCount")
        return tree.childCount(handle).map([](std::int64_t count) { return Json(count); });
    if (operation == "children") {
        const std::int64_t first = message["first"].as<std::int64_t>().value_or(-1);
        const std::int64_t count = message["count"].as<std::int64_t>().value_or(-1);
        return tree.children(handle, first, count).map(PeerProtocol::encoded);
    }
    if (operation == "elementAt") {
        const auto x = message["x"].as<double>();
        const auto y = message["y"].as<double>();
        if (!x || !y)
            return failWith(axError::illegalArgument);
        return tree.elementAt({*x, *y}).map(PeerProtocol::encoded);
    }
    if (operation == "press")
        return tree.press(handle).map([] { return Json(); });
    return failWith(axError::notImplemented);
}

Json answerTo(const Json& message, ElementSource& tree) {
    Json answer = Json().set("id", message["id"]);
    const AXResult<Json> outcome = carryOut(message, tree);
    return outcome ? answer.set("value", *outcome) : answer.set("error", outcome.error());
}

class SocketServer final : public PeerServer {
public:
    SocketServer(PeerFolder peerFolder, ElementSource& tree) : folder(std::move(peerFolder)), tree(tree) {
        QObject::connect(&server, &QLocalServer::newConnection, [this] {
            while (QLocalSocket* socket = server.nextPendingConnection()) {
                QObject::connect(socket, &QLocalSocket::readyRead, [this, socket] { answer(*socket); });
                QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    ~SocketServer() override { files.remove(file(PeerProtocol::announcementSuffix)); }

    Result<> announce(const Identity& identity) {
        if (!server.listen(QString::fromStdString(file(PeerProtocol::socketSuffix).string())))
            return fail(server.errorString().toStdString());
        const Json announcement = Json::object(
            {{"bundleID", identity.bundleID}, {"name", identity.name}, {"bundlePath", identity.bundlePath.string()}});
        return files.writeAtomically(file(PeerProtocol::announcementSuffix), announcement.dump());
    }

    std::int64_t messages() const override { return answered; }

private:
    Path file(std::string_view suffix) const { return folder.path() / (name + std::string(suffix)); }

    void answer(QLocalSocket& socket) {
        while (socket.canReadLine()) {
            const Json message = Json::parse(socket.readLine().toStdString()).value_or(Json());
            socket.write(QByteArray::fromStdString(answerTo(message, tree).dump() + '\n'));
            ++answered;
        }
        socket.flush();
    }

    PosixFileSystem files;
    PeerFolder folder;
    const std::string name = QUuid::createUuid().toString(QUuid::Id128).toStdString();
    ElementSource& tree;
    std::int64_t answered = 0;
    QLocalServer server;
};

} // namespace

Result<std::unique_ptr<PeerServer>> PeerServer::announce(const Identity& identity, ElementSource& tree,
                                                         const Places& places) {
    auto folder = PeerFolder::open(places);
    if (!folder)
        return failWith(folder.error());
    auto server = std::make_unique<SocketServer>(std::move(*folder), tree);
    if (const auto announced = server->announce(identity); !announced)
        return failWith(announced.error());
    return server;
}

} // namespace qm::host
