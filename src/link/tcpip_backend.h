#pragma once

#include <QByteArray>
#include <QString>
#include <QTcpSocket>
#include <optional>

#include "link/scpi_framer.h"
#include "link/visa_backend.h"

namespace transport {

// TCPIP[board]::host::port::SOCKET, the raw SCPI socket of LAN instruments (Keysight 5025,
// Rigol 5555) and of the standalone simulator server.
struct SocketAddress {
    QString host;
    quint16 port = 0;
    static std::optional<SocketAddress> fromResourceName(const QString& name);
};

class TcpipSession : public VisaSession {
  public:
    // Null when the connection is not made within openTimeoutMs (program time).
    static std::unique_ptr<TcpipSession> connect(const SocketAddress& address,
                                                 qint64 openTimeoutMs);

    bool clear() override;
    void setTimeout(qint64 milliseconds) override { timeoutMs_ = milliseconds; }
    qint64 timeout() const override { return timeoutMs_; }
    qint64 write(const QByteArray& message) override;
    std::int32_t readText(qsizetype maxBytes, QByteArray& out) override;
    std::int32_t readBytes(qsizetype count, QByteArray& out) override;
    void close() override;

  private:
    TcpipSession() = default;
    std::int32_t read(qsizetype maxBytes, QByteArray& out, std::int32_t endStatus);

    QTcpSocket socket_;
    QByteArray pending_;  // received, not yet handed out
    ScpiFramer framer_;
    qint64 timeoutMs_ = 2000;
};

class TcpipBackend : public VisaBackend {
  public:
    QStringList resources() override { return {}; }
    bool handles(const QString& name) override;
    std::unique_ptr<VisaSession> open(const QString& name, qint64 openTimeoutMs) override;
};

}  // namespace transport
