#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <functional>
#include <vector>

#include "sim/bench.h"
#include "sim/instrument.h"
#include "simlink/simulated_link.h"

namespace link_test {

// A message-based instrument that answers queries from a table, one whole answer per query.
class FakeInstrument : public sim::MessageInstrument {
  public:
    explicit FakeInstrument(QByteArray idn) { answers["*IDN?"] = idn + '\n'; }

    void receive(const QByteArray& message) override;
    QByteArray takeOutput(qsizetype maxBytes) override;
    qsizetype pendingOutput() const override { return output.size(); }
    void deviceClear() override {
        ++clears;
        output.clear();
    }
    bool connected() const override { return plugged; }

    QMap<QByteArray, QByteArray> answers;  // query (without terminator) -> full answer
    QList<QByteArray> received;            // every message, as it came
    QByteArray output;
    int silentIdn = 0;  // how many *IDN? queries go unanswered
    int clears = 0;
    bool plugged = true;
};

// A DSO3000-style control instrument (request 1 writes a character, request 0 reads) whose
// answers the tests set directly; it records every transfer.
class FakeControlInstrument : public sim::ControlInstrument {
  public:
    struct Transfer {
        std::uint8_t requestType, request;
        std::uint16_t value, index;
        int length;
    };
    int control(std::uint8_t requestType, std::uint8_t request, std::uint16_t value,
                std::uint16_t index, char* data, int length) override;
    bool connected() const override { return plugged; }

    QByteArray command;  // characters written since the last carriage return
    QList<QByteArray> commands;
    QByteArray answer;         // bytes waiting
    int reportExtra = 0;       // the bytes transfer claims this many more than it may give
    int failWritesAfter = -1;  // character writes that succeed before failures begin
    bool neverDry = false;     // the waiting count never falls to zero
    std::function<void(const QByteArray&)> onCommand;
    std::vector<Transfer> transfers;
    bool plugged = true;
};

class FakeBench : public sim::Bench {
  public:
    std::vector<sim::BenchResource> resources() override { return list; }
    std::vector<sim::BenchResource> list;
};

// Makes a bench active, reached through the simulated backend, for the life of the object; the
// resource manager lists it from the next startLink.
class ActiveBench {
  public:
    explicit ActiveBench(sim::Bench* bench) { sim::setActiveBench(bench); }
    ~ActiveBench() { sim::setActiveBench(nullptr); }

  private:
    simlink::ScopedSimulatedBackend simulated_;
};

}  // namespace link_test
