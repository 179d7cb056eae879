#include "sim/physics.h"

#include <cmath>
#include <numbers>

namespace sim {

namespace {

std::uint64_t splitMix(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// Uniform in (0, 1], never 0 so that the logarithm below is finite.
double unit(std::uint64_t bits) {
    return (double(bits >> 11) + 1.0) / 9007199254740992.0;
}

}  // namespace

ChannelSignal BenchPhysics::channel(int number) const {
    ChannelSignal s;
    if (!source.on || (number != 1 && number != 2)) return s;
    s.frequency = source.frequency;
    // Divider formed by the generator's 50 ohms and the circuit's input impedance.
    const std::complex<double> zin = circuit.inputImpedance(source.frequency);
    const std::complex<double> divider =
        std::isinf(zin.real()) ? 1.0 : zin / (zin + SineSource::kOutputResistance);
    const std::complex<double> input = source.openCircuitPeak * divider;
    // At DC the capacitive circuits draw no current, so the input sits at the open-circuit
    // offset; only the low-pass passes it to its output.
    const double dcIn = source.offset;
    if (number == 1) {
        s.phasor = input;
        s.dc = dcIn;
    } else {
        s.phasor = input * circuit.transfer(source.frequency);
        s.dc = circuit.kind == CircuitKind::RcLowPass ? dcIn : 0.0;
    }
    return s;
}

double BenchPhysics::noise(std::uint64_t acquisition, int channelNumber,
                           std::uint64_t sample) const {
    const std::uint64_t key = splitMix(splitMix(splitMix(seed) ^ acquisition) ^
                                       (std::uint64_t(channelNumber) << 48) ^ sample);
    const double u1 = unit(key);
    const double u2 = unit(splitMix(key));
    return std::sqrt(-2 * std::log(u1)) * std::cos(2 * std::numbers::pi * u2);
}

}  // namespace sim
