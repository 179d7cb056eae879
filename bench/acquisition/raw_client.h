#pragma once

#include <QByteArray>
#include <QTcpSocket>

// The reference: the same queries over a bare loopback socket, reading each answer by its own
// framing (a line, or a definite-length block) and nothing else.
class RawClient {
  public:
    bool connectTo(quint16 port);
    void write(const QByteArray& command);
    QByteArray query(const QByteArray& command);
    // Sends the query and reads one definite-length block with its line feed.
    QByteArray queryBlock(const QByteArray& command);

  private:
    bool waitFor(qsizetype bytes);
    QTcpSocket socket_;
    QByteArray buffer_;
};

// One acquisition of both channels with the InfiniiVision channel reader's queries; the bytes
// of the two blocks.
qint64 rawAcquisition(RawClient& client);
