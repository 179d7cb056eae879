#pragma once

#include <QString>
#include <complex>

// The circuit between channel 1 (its input) and channel 2 (its output).
namespace sim {

enum class CircuitKind { RcLowPass, RcHighPass, RlcBandPass };

struct Circuit {
    CircuitKind kind = CircuitKind::RcLowPass;
    double resistance = 1e3;      // ohms
    double capacitance = 100e-9;  // farads
    double inductance = 10e-3;    // henries, band-pass only

    // Output over input voltage, exactly, at a frequency in hertz (0 for DC):
    //   RC low-pass   1 / (1 + jωRC)              (output across C)
    //   RC high-pass  jωRC / (1 + jωRC)           (output across R)
    //   RLC band-pass R / (R + jωL + 1/(jωC))     (series R, L, C; output across R)
    std::complex<double> transfer(double frequency) const;

    // The impedance the circuit presents to the source (ohms; infinite at DC for the
    // capacitive circuits).
    std::complex<double> inputImpedance(double frequency) const;

    double gainDb(double frequency) const;
    double phaseDegrees(double frequency) const;  // of the transfer, in (-180, 180]

    // Cut-off (RC) or centre (RLC) frequency, hertz.
    double characteristicFrequency() const;
};

}  // namespace sim
