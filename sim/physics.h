#pragma once

#include <complex>
#include <cstdint>

#include "sim/circuit.h"

// What the bench's wires carry: the source's sine, the circuit, and optional noise.
namespace sim {

// The sine at the generator's output terminals, before any load. Every generator of the
// bench has a 50 ohm output resistance; the scope inputs are high impedance, so what channel 1
// sees is the open-circuit voltage divided by the 50 ohms and the circuit's input impedance.
struct SineSource {
    bool on = false;
    double frequency = 1000;       // hertz
    double openCircuitPeak = 1.0;  // volts, amplitude of the sine before the 50 ohm divider
    double offset = 0;             // volts, open-circuit DC level
    static constexpr double kOutputResistance = 50;
};

// One channel's signal: v(t) = Re(phasor · e^{jωt}) + dc, or 0 when the source is off.
struct ChannelSignal {
    double frequency = 0;
    std::complex<double> phasor;  // peak volts
    double dc = 0;
};

class BenchPhysics {
  public:
    Circuit circuit;
    SineSource source;
    double noiseRms = 0;     // volts of Gaussian noise added to every sample
    std::uint64_t seed = 1;  // noise seed: the same seed gives the same samples

    // channel 1 = circuit input, channel 2 = circuit output; other numbers give nothing.
    ChannelSignal channel(int number) const;

    // A reproducible Gaussian deviate (mean 0, deviation 1) for one sample of one
    // acquisition of one channel: the same key gives the same value on every platform.
    double noise(std::uint64_t acquisition, int channelNumber, std::uint64_t sample) const;
};

}  // namespace sim
