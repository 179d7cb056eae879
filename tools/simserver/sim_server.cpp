/*
 * Bridges one TCP client to a simulated instrument. accept admits one connection at a time and
 * closes any others, readClient splits the incoming bytes into lines for the instrument, and
 * sendWaiting moves queued answers into the socket. The bytesWritten signal resumes sendWaiting as
 * the socket drains. client_ and input_ hold the state of the current connection, while exchange
 * performs the same round trip without a socket.
 */
#include "sim_server.h"

#include <QHostAddress>
#include <QTcpSocket>

namespace {
// More than a line may hold is a broken client: drop what it sent rather than grow forever.
constexpr qsizetype kMaxLine = 1 << 20;
}  // namespace

SimServer::SimServer(sim::MessageInstrument* instrument, QObject* parent)
    : QObject(parent), instrument_(instrument) {
    connect(&server_, &QTcpServer::newConnection, this, &SimServer::accept);
}

bool SimServer::listen(quint16 port, QString* error) {
    if (server_.listen(QHostAddress::LocalHost, port)) return true;
    *error = server_.errorString();
    return false;
}

QByteArray SimServer::exchange(sim::MessageInstrument* instrument, const QByteArray& line) {
    // Takes output in chunks until takeOutput returns nothing, so an answer of any size is
    // gathered whole.
    instrument->receive(line + '\n');
    QByteArray answer;
    for (QByteArray chunk = instrument->takeOutput(1 << 20); !chunk.isEmpty();
         chunk = instrument->takeOutput(1 << 20)) {
        answer += chunk;
    }
    return answer;
}

void SimServer::accept() {
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        if (client_) {
            socket->close();
            socket->deleteLater();
            continue;
        }
        client_ = socket;
        // Drops any partial line left over from the previous client.
        input_.clear();
        connect(socket, &QTcpSocket::readyRead, this, &SimServer::readClient);
        connect(socket, &QTcpSocket::bytesWritten, this, &SimServer::sendWaiting);
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            if (client_ == socket) client_ = nullptr;
            socket->deleteLater();
        });
    }
}

void SimServer::readClient() {
    if (!client_) return;
    input_ += client_->readAll();
    qsizetype end = 0;
    while ((end = input_.indexOf('\n')) >= 0) {
        QByteArray line = input_.left(end);
        input_.remove(0, end + 1);
        // Strips the carriage return so clients that end lines with CRLF are handled too.
        if (line.endsWith('\r')) line.chop(1);
        instrument_->receive(line + '\n');
        // Each answer is sent before the next line reaches the instrument.
        sendWaiting();
    }
    // Only the unfinished remainder is checked. A run of more than 1 MiB with no line feed is
    // discarded, and the bytes that arrive next start a fresh line.
    if (input_.size() > kMaxLine) input_.clear();
}

void SimServer::sendWaiting() {
    if (!client_) return;
    while (client_->bytesToWrite() < kMaxUnsent) {
        // Asks only for the room that is left. For example, with 800 KiB unsent it takes at most
        // 224 KiB.
        const QByteArray chunk = instrument_->takeOutput(kMaxUnsent - client_->bytesToWrite());
        if (chunk.isEmpty()) return;
        client_->write(chunk);
    }
}
