#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

#include "sim/instrument.h"

// The simulated bench: a sine source (the 33220A's output, or a scope's built-in generator)
// feeding channel 1 directly and channel 2 through a circuit, and the instruments that look
// at it. A bench is described by a short text, the same one the program's simulation option
// takes, for example "dsox2002a,33220a,rc-lowpass" (models, then the circuit and options).
namespace sim {

class BenchPhysics;
class ScpiInstrument;

// One instrument as the transports see it. Exactly one of message and control is set.
struct BenchResource {
    QByteArray resourceName;  // VISA-style, e.g. USB0::0x0957::0x1796::SIM0001::0::INSTR
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    MessageInstrument* message = nullptr;  // owned by the bench
    ControlInstrument* control = nullptr;  // owned by the bench (DSO3062A only)
};

class Bench {
  public:
    virtual ~Bench() = default;

    // Builds a bench from its description; on an unknown word returns null and says why.
    static std::unique_ptr<Bench> fromDescription(const QString& description, QString* error);

    // The words a description may hold, for the README and the error message.
    static QStringList knownWords();

    // Every instrument of the bench, in a stable order.
    virtual std::vector<BenchResource> resources() = 0;

    // The signals and circuit the instruments look at (tests read the exact transfer here
    // and may change the source, the noise or the components); null on a bench that has none.
    virtual BenchPhysics* physics() { return nullptr; }

    // The model behind resources()[index], for tests that switch faults or read state;
    // null past the end. The DSO3062A's model is reached here too.
    virtual ScpiInstrument* instrument(std::size_t /*index*/) { return nullptr; }
};

// The bench the running program talks to when started in simulation; null otherwise.
Bench* activeBench();
void setActiveBench(Bench* bench);

}  // namespace sim
