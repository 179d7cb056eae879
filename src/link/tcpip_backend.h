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

class TcpipSession : public TimedVisaSession {
  public:
    // Null when the connection is not made within openTimeoutMs (program time).
    static std::unique_ptr<TcpipSession> connect(const SocketAddress& address,
                                                 qint64 openTimeoutMs);

    bool clear() override;
    qint64 write(const QByteArray& message) override;
    void close() override;

  private:
    TcpipSession() = default;
    std::int32_t read(qsizetype maxBytes, QByteArray& out, std::int32_t endStatus) override;

    QTcpSocket socket_;
    QByteArray pending_;  // received, not yet handed out
    ScpiFramer framer_;
};

class TcpipBackend : public VisaBackend {
  public:
    QStringList resources() override { return {}; }
    bool handles(const QString& name) override;
    std::unique_ptr<VisaSession> open(const QString& name, qint64 openTimeoutMs) override;
};

}  // namespace transport
