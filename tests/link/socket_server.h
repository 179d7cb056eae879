#pragma once

#include <QByteArray>
#include <thread>

#include "sim/instrument.h"

namespace link_test {

// Serves one message-based instrument on a loopback raw SCPI socket, one connection at a
// time, from its own thread. Look at the instrument only after stop().
class SocketServer {
  public:
    explicit SocketServer(sim::MessageInstrument* instrument);
    ~SocketServer();
    SocketServer(const SocketServer&) = delete;
    SocketServer& operator=(const SocketServer&) = delete;

    quint16 port() const { return port_; }
    QByteArray resourceName() const;
    void stop();

  private:
    void serve();

    sim::MessageInstrument* instrument_;
    int listener_ = -1;
    quint16 port_ = 0;
    std::thread thread_;
};

}  // namespace link_test
