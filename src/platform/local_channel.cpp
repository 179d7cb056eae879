#include "platform/local_channel.h"

#include <QLocalServer>
#include <QLocalSocket>

namespace platform {
namespace {

// Local sockets connect or fail at once; these only bound a stuck peer, they are no pauses.
constexpr int kConnectTimeoutMs = 1000;
constexpr int kWriteTimeoutMs = 2000;

QString loginName() {
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty()) user = qEnvironmentVariable("USERNAME");
    if (user.isEmpty()) user = QStringLiteral("user");
    return user;
}

}  // namespace

QString channelName(const QString& base, const char* environmentVariable) {
    const QString overridden = qEnvironmentVariable(environmentVariable);
    if (!overridden.isEmpty()) return overridden;
    return base + QLatin1Char('-') + loginName();
}

LocalMessageServer::LocalMessageServer(QObject* parent)
    : QObject(parent), server_(new QLocalServer(this)) {
    connect(server_, &QLocalServer::newConnection, this, &LocalMessageServer::accept);
}

LocalMessageServer::~LocalMessageServer() {
    server_->close();
}

bool LocalMessageServer::listen(const QString& name) {
    // With access options Qt moves its socket into place over any file of that name, a live
    // server's included: ask first.
    if (serverAnswers(name)) return false;
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (server_->listen(name)) return true;
    if (server_->serverError() != QAbstractSocket::AddressInUseError) return false;
    // Nobody answers: the socket file was left behind by a program that ended abruptly.
    QLocalServer::removeServer(name);
    return server_->listen(name);
}

bool LocalMessageServer::isListening() const {
    return server_->isListening();
}

QString LocalMessageServer::name() const {
    return server_->serverName();
}

void LocalMessageServer::accept() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        pending_.insert(socket, QByteArray());
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
            readFrom(socket);
            pending_.remove(socket);
            socket->deleteLater();
        });
        emit opened();
        // Bytes may already have come with the connection.
        if (socket->bytesAvailable() > 0) readFrom(socket);
    }
}

void LocalMessageServer::readFrom(QLocalSocket* socket) {
    if (!pending_.contains(socket)) return;
    QByteArray& pending = pending_[socket];
    pending += socket->readAll();
    QList<QByteArray> messages;
    qsizetype end;
    while ((end = pending.indexOf('\0')) >= 0) {
        messages.append(pending.left(end));
        pending.remove(0, end + 1);
    }
    // Handlers may run an event loop; emit only once this socket's bytes are settled.
    for (const QByteArray& message : messages) emit messageReceived(message);
}

LocalMessageClient::LocalMessageClient() : socket_(new QLocalSocket) {}

LocalMessageClient::~LocalMessageClient() {
    close();
    delete socket_;
}

bool LocalMessageClient::open(const QString& name) {
    close();
    socket_->connectToServer(name);
    return socket_->waitForConnected(kConnectTimeoutMs);
}

bool LocalMessageClient::isOpen() const {
    return socket_->state() == QLocalSocket::ConnectedState;
}

bool LocalMessageClient::send(const QByteArray& message) {
    if (!isOpen()) return false;
    QByteArray bytes = message;
    bytes.append('\0');
    if (socket_->write(bytes) != bytes.size()) return false;
    while (socket_->bytesToWrite() > 0) {
        if (!socket_->waitForBytesWritten(kWriteTimeoutMs)) return false;
    }
    return true;
}

void LocalMessageClient::close() {
    if (socket_->state() == QLocalSocket::UnconnectedState) return;
    socket_->disconnectFromServer();
    if (socket_->state() != QLocalSocket::UnconnectedState)
        socket_->waitForDisconnected(kConnectTimeoutMs);
}

bool serverAnswers(const QString& name) {
    QLocalSocket socket;
    socket.connectToServer(name);
    const bool answered = socket.waitForConnected(kConnectTimeoutMs);
    socket.abort();
    return answered;
}

}  // namespace platform
