#include "platform/local_channel.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <cerrno>

namespace platform {
namespace {

// Local sockets connect or fail at once; these only bound a stuck peer, they are no pauses.
constexpr int kConnectTimeoutMs = 1000;
constexpr int kWriteTimeoutMs = 2000;

// A folder only this account can enter: a real folder (no link), owned by it, closed to
// everyone else.
bool isPrivateFolder(const QByteArray& path) {
    struct stat st {};
    return ::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
           (st.st_mode & 077) == 0;
}

// The account the other end of a connected socket runs under is this one.
bool peerIsThisAccount(qintptr descriptor) {
    if (descriptor < 0) return false;
    struct ucred peer {};
    socklen_t size = sizeof peer;
    if (::getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0)
        return false;
    return peer.uid == ::getuid();
}

}  // namespace

QString privateChannelFolder() {
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && isPrivateFolder(runtime)) return QFile::decodeName(runtime);
    // Without a runtime folder: one of our own in the temporary folder. A name someone else
    // took first (or left open to others) is passed over for the next one, which every start
    // of the program tries in the same order.
    const QString base =
        QDir(QDir::tempPath()).filePath(QStringLiteral("oscilab-%1").arg(::getuid()));
    for (int k = 0; k < 16; ++k) {
        const QString folder = k == 0 ? base : base + QStringLiteral("-%1").arg(k);
        const QByteArray path = QFile::encodeName(folder);
        if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST) continue;
        if (isPrivateFolder(path)) return folder;
    }
    return QString();
}

QString channelPath(const QString& name) {
    if (name.isEmpty() || QDir::isAbsolutePath(name)) return name;
    const QString folder = privateChannelFolder();
    // No private place: no channel at all rather than one others could reach.
    if (folder.isEmpty()) return QString();
    return QDir(folder).filePath(name);
}

QString channelName(const QString& base, const char* environmentVariable) {
    const QString overridden = qEnvironmentVariable(environmentVariable);
    if (!overridden.isEmpty()) return overridden;
    return base + QLatin1Char('-') + QString::number(::getuid());
}

LocalMessageServer::LocalMessageServer(QObject* parent)
    : QObject(parent), server_(new QLocalServer(this)) {
    connect(server_, &QLocalServer::newConnection, this, &LocalMessageServer::accept);
}

LocalMessageServer::~LocalMessageServer() {
    server_->close();
}

bool LocalMessageServer::listen(const QString& name) {
    const QString path = channelPath(name);
    if (path.isEmpty()) return false;
    // With access options Qt moves its socket into place over any file of that name, a live
    // server's included: ask first.
    if (serverAnswers(path)) return false;
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (server_->listen(path)) return true;
    if (server_->serverError() != QAbstractSocket::AddressInUseError) return false;
    // Nobody answers: the socket file was left behind by a program that ended abruptly.
    QLocalServer::removeServer(path);
    return server_->listen(path);
}

bool LocalMessageServer::isListening() const {
    return server_->isListening();
}

QString LocalMessageServer::name() const {
    return server_->serverName();
}

void LocalMessageServer::accept() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        // Only this account's programs talk to this one.
        if (!peerIsThisAccount(socket->socketDescriptor())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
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
    const QString path = channelPath(name);
    if (path.isEmpty()) return false;
    socket_->connectToServer(path);
    if (!socket_->waitForConnected(kConnectTimeoutMs)) return false;
    // A server of another account gets nothing, not even a first message.
    if (peerIsThisAccount(socket_->socketDescriptor())) return true;
    socket_->abort();
    return false;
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
    const QString path = channelPath(name);
    if (path.isEmpty()) return false;
    QLocalSocket socket;
    socket.connectToServer(path);
    const bool answered =
        socket.waitForConnected(kConnectTimeoutMs) && peerIsThisAccount(socket.socketDescriptor());
    socket.abort();
    return answered;
}

}  // namespace platform
