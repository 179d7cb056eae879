#include "sim/fran.h"

#include <cmath>
#include <numbers>

#include "sim/numbers.h"

namespace sim {

void FrequencyResponseAnalysis::reset() {
    enabled = false;
    start = 100;
    stop = 100e3;
    points = 50;
    input = 1;
    output = 2;
    vpp = 1;
    fiftyOhm = false;
    result_.clear();
}

void FrequencyResponseAnalysis::run() {
    result_.clear();
    const double lo = std::min(start, stop), hi = std::max(start, stop);
    const int n = std::max(points, 2);
    BenchPhysics bench = *physics_;
    // The analysis drives the circuit with the built-in generator, whatever else is wired.
    bench.source.on = true;
    bench.source.offset = 0;
    bench.source.openCircuitPeak = (fiftyOhm ? 2 * vpp : vpp) / 2;
    for (int i = 0; i < n; ++i) {
        const double f = lo * std::pow(hi / lo, double(i) / double(n - 1));
        bench.source.frequency = f;
        const ChannelSignal in = bench.channel(input);
        const ChannelSignal out = bench.channel(output);
        const double gain = std::abs(out.phasor) / std::abs(in.phasor);
        double phase = std::arg(out.phasor / in.phasor) * 180 / std::numbers::pi;
        result_.push_back({f, 2 * std::abs(in.phasor), 20 * std::log10(gain), phase});
    }
}

QByteArray FrequencyResponseAnalysis::table() const {
    QByteArray text = "#, Frequency (Hz), Amplitude (Vpp), Gain (dB), Phase (";
    text += char(176);
    text += ")\n";
    int index = 1;
    for (const Point& p : result_) {
        text += QByteArray::number(index++) + ", " + formatScientific(p.frequency, 3, false) +
                ", " + formatScientific(p.amplitude, 3, false) + ", " +
                formatScientific(p.gainDb, 3, false) + ", " +
                formatScientific(p.phaseDegrees, 3, false) + "\n";
    }
    return text;
}

}  // namespace sim
