/*
 * Gives the complex transfer, input impedance, gain, phase and characteristic frequency of an RC
 * low-pass, an RC high-pass or a series RLC band-pass with output across R. Gain and phase are
 * both derived from transfer.
 */
#include "sim/circuit.h"

#include <cmath>
#include <numbers>

namespace sim {

using Complex = std::complex<double>;

std::complex<double> Circuit::transfer(double frequency) const {
    const double w = 2 * std::numbers::pi * frequency;
    const Complex jw(0, w);
    switch (kind) {
        case CircuitKind::RcLowPass:
            return 1.0 / (1.0 + jw * resistance * capacitance);
        case CircuitKind::RcHighPass:
            return jw * resistance * capacitance / (1.0 + jw * resistance * capacitance);
        case CircuitKind::RlcBandPass:
            // At DC the capacitor term 1/(jωC) would divide by zero; the series capacitor blocks
            // DC, so the output is 0.
            if (frequency <= 0) return 0.0;
            return resistance / (resistance + jw * inductance + 1.0 / (jw * capacitance));
    }
    return 0.0;
}

std::complex<double> Circuit::inputImpedance(double frequency) const {
    const double w = 2 * std::numbers::pi * frequency;
    // At DC the series capacitor makes the input an open circuit.
    if (w <= 0) {
        return Complex(std::numeric_limits<double>::infinity(), 0);
    }
    const Complex jw(0, w);
    Complex z = resistance + 1.0 / (jw * capacitance);
    // Both RC kinds present R plus the capacitor; only the band-pass adds the inductor.
    if (kind == CircuitKind::RlcBandPass) z += jw * inductance;
    return z;
}

double Circuit::gainDb(double frequency) const {
    // A zero transfer, as the band-pass gives at DC, yields minus infinity dB.
    return 20 * std::log10(std::abs(transfer(frequency)));
}

double Circuit::phaseDegrees(double frequency) const {
    return std::arg(transfer(frequency)) * 180 / std::numbers::pi;
}

double Circuit::characteristicFrequency() const {
    if (kind == CircuitKind::RlcBandPass) {
        return 1 / (2 * std::numbers::pi * std::sqrt(inductance * capacitance));
    }
    // For example, R = 1 kΩ and C = 100 nF give about 1592 Hz.
    return 1 / (2 * std::numbers::pi * resistance * capacitance);
}

}  // namespace sim
