#include "link/tcpip_backend.h"

#include <QDeadlineTimer>
#include <QRegularExpression>

#include "link/visa_status.h"
#include "platform/clock.h"

namespace transport {
namespace {

// A time-out of the program's own time, in real milliseconds. Under a shortened time scale the
// peer (the simulator server, another process) still needs a few real milliseconds to be
// scheduled, so a socket wait never drops below this floor; at the normal scale the floor is far
// below every time-out of the link.
constexpr qint64 kRealFloorMs = 250;

QDeadlineTimer realDeadline(qint64 programMs) {
    return QDeadlineTimer(qMax(kRealFloorMs, platform::scaled(programMs)));
}

int remaining(const QDeadlineTimer& deadline) {
    return static_cast<int>(qMax<qint64>(0, deadline.remainingTime()));
}

}  // namespace

std::optional<SocketAddress> SocketAddress::fromResourceName(const QString& name) {
    static const QRegularExpression form(QStringLiteral("^TCPIP\\d*::([^:]+)::(\\d{1,5})::SOCKET$"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = form.match(name);
    if (!m.hasMatch()) return std::nullopt;
    const uint port = m.captured(2).toUInt();
    if (port == 0 || port > 65535) return std::nullopt;
    return SocketAddress{m.captured(1), static_cast<quint16>(port)};
}

std::unique_ptr<TcpipSession> TcpipSession::connect(const SocketAddress& address,
                                                    qint64 openTimeoutMs) {
    std::unique_ptr<TcpipSession> session(new TcpipSession);
    session->socket_.connectToHost(address.host, address.port);
    if (!session->socket_.waitForConnected(remaining(realDeadline(openTimeoutMs)))) {
        return nullptr;
    }
    session->socket_.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    return session;
}

bool TcpipSession::clear() {
    // A raw socket has no device clear: drop what has arrived of earlier answers.
    if (socket_.state() != QAbstractSocket::ConnectedState) return false;
    socket_.waitForReadyRead(0);
    socket_.readAll();
    pending_.clear();
    framer_.reset();
    return true;
}

qint64 TcpipSession::write(const QByteArray& message) {
    if (socket_.state() != QAbstractSocket::ConnectedState) return -1;
    // The socket has no end-of-message mark: the instrument acts on a line when its line feed
    // arrives.
    QByteArray line = message;
    if (!line.endsWith('\n')) line += '\n';
    if (socket_.write(line) != line.size()) return -1;
    const QDeadlineTimer deadline = realDeadline(timeoutMs_);
    while (socket_.bytesToWrite() > 0) {
        if (deadline.hasExpired() || !socket_.waitForBytesWritten(remaining(deadline))) return -1;
    }
    return message.size();
}

std::int32_t TcpipSession::read(qsizetype maxBytes, QByteArray& out, std::int32_t endStatus) {
    out.clear();
    if (maxBytes <= 0) return kStatusMaxCount;
    const QDeadlineTimer deadline = realDeadline(timeoutMs_);
    qsizetype used = 0;
    for (;;) {
        while (used < pending_.size() && out.size() < maxBytes) {
            const char c = pending_.at(used++);
            out += c;
            if (framer_.feed(c)) {
                pending_.remove(0, used);
                return endStatus;
            }
        }
        pending_.remove(0, used);
        used = 0;
        if (out.size() >= maxBytes) return kStatusMaxCount;
        if (socket_.bytesAvailable() > 0) {
            pending_ += socket_.readAll();
            continue;
        }
        if (socket_.state() != QAbstractSocket::ConnectedState) return kStatusConnectionLost;
        if (deadline.hasExpired()) return kStatusTimeout;
        if (socket_.waitForReadyRead(remaining(deadline))) pending_ += socket_.readAll();
    }
}

void TcpipSession::close() {
    socket_.abort();
    pending_.clear();
}

bool TcpipBackend::handles(const QString& name) {
    return SocketAddress::fromResourceName(name).has_value();
}

std::unique_ptr<VisaSession> TcpipBackend::open(const QString& name, qint64 openTimeoutMs) {
    const auto address = SocketAddress::fromResourceName(name);
    if (!address) return nullptr;
    return TcpipSession::connect(*address, openTimeoutMs);
}

}  // namespace transport
