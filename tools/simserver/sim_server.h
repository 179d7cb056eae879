#pragma once

#include <QByteArray>
#include <QObject>
#include <QTcpServer>

#include "sim/instrument.h"

class QTcpSocket;

// Serves one simulated instrument as a raw SCPI socket: every line the client sends is one
// host message; every answer goes back as the instrument queued it (answers end with a line
// feed, blocks included). One client at a time, like the instruments' own socket servers.
class SimServer : public QObject {
    Q_OBJECT

  public:
    explicit SimServer(sim::MessageInstrument* instrument, QObject* parent = nullptr);

    // Listens on the loopback interface; port 0 picks a free one. False with a reason.
    bool listen(quint16 port, QString* error);
    quint16 port() const { return server_.serverPort(); }

    // Runs one host line against the instrument and returns every byte it answered.
    static QByteArray exchange(sim::MessageInstrument* instrument, const QByteArray& line);

    // The most the socket holds unsent: answers past it wait in the instrument's output queue
    // (which the next message clears, as on the real instruments), so a client that never
    // reads costs bounded memory.
    static constexpr qint64 kMaxUnsent = 1 << 20;

  private:
    void accept();
    void readClient();
    // Moves the instrument's waiting answer to the socket while the socket has room.
    void sendWaiting();

    sim::MessageInstrument* instrument_;
    QTcpServer server_;
    QTcpSocket* client_ = nullptr;
    QByteArray input_;
};
