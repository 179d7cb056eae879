/*
 * Simulates a frequency response sweep whose results appear over time. run() works out every point
 * at once from a copy of the bench with the built-in generator forced on. It also stores, for each
 * point, the clock time at which that point counts as measured. pointsDone() compares the clock
 * with those times, so running(), result() and table() all reveal the same growing prefix of the
 * plan. reset() restores the settings and drops any plan, which ends a run.
 */
#include "sim/fran.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/clock.h"
#include "sim/numbers.h"

namespace sim {

namespace {
// Per point: the generator's new frequency settles and the scope ranges both inputs (about a
// quarter of a second), then it measures over several periods.
constexpr double kSettleMs = 250;
constexpr double kPeriodsPerPoint = 8;
}  // namespace

FrequencyResponseAnalysis::FrequencyResponseAnalysis(const BenchPhysics* physics)
    : physics_(physics), clock_([] { return platform::nowMs(); }) {}

void FrequencyResponseAnalysis::reset() {
    enabled = false;
    start = 100;
    stop = 100e3;
    points = 50;
    input = 1;
    output = 2;
    vpp = 1;
    fiftyOhm = false;
    planned_.clear();
    readyAt_.clear();
}

double FrequencyResponseAnalysis::pointDurationMs(double f) {
    return kSettleMs + kPeriodsPerPoint * 1000.0 / f;
}

void FrequencyResponseAnalysis::run() {
    planned_.clear();
    readyAt_.clear();
    const double lo = std::min(start, stop), hi = std::max(start, stop);
    // Clamping to at least 10 points keeps n − 1 from being zero in the spacing below.
    const int n = std::clamp(points, kMinPoints, kMaxPoints);
    BenchPhysics bench = *physics_;
    // The analysis drives the circuit with the built-in generator, whatever else is wired.
    bench.source.on = true;
    bench.source.offset = 0;
    bench.source.openCircuitPeak = (fiftyOhm ? 2 * vpp : vpp) / 2;
    double elapsed = 0;
    const qint64 t0 = clock_();
    for (int i = 0; i < n; ++i) {
        // Logarithmic spacing from lo at i = 0 to hi at i = n − 1: 100 Hz to 100 kHz over 4 points
        // gives 100, 1e3, 1e4 and 1e5 Hz.
        const double f = lo * std::pow(hi / lo, double(i) / double(n - 1));
        bench.source.frequency = f;
        const ChannelSignal in = bench.channel(input);
        const ChannelSignal out = bench.channel(output);
        const double gain = std::abs(out.phasor) / std::abs(in.phasor);
        const double phase = std::arg(out.phasor / in.phasor) * 180 / std::numbers::pi;
        planned_.push_back({f, 2 * std::abs(in.phasor), 20 * std::log10(gain), phase});
        elapsed += pointDurationMs(f);
        // Ready times are cumulative, so they never decrease, which the binary search in
        // pointsDone() relies on.
        readyAt_.push_back(t0 + qint64(std::ceil(elapsed)));
    }
}

std::size_t FrequencyResponseAnalysis::pointsDone() const {
    if (readyAt_.empty()) return 0;
    const qint64 now = clock_();
    // upper_bound counts the points whose ready time is at or before now.
    return std::size_t(std::upper_bound(readyAt_.begin(), readyAt_.end(), now) - readyAt_.begin());
}

bool FrequencyResponseAnalysis::running() const {
    return pointsDone() < planned_.size();
}

std::vector<FrequencyResponseAnalysis::Point> FrequencyResponseAnalysis::result() const {
    return {planned_.begin(), planned_.begin() + std::ptrdiff_t(pointsDone())};
}

QByteArray FrequencyResponseAnalysis::table() const {
    QByteArray text = "#, Frequency (Hz), Amplitude (Vpp), Gain (dB), Phase (";
    text += char(176);
    text += ")\n";
    int index = 1;
    for (const Point& p : result()) {
        text += QByteArray::number(index++) + ", " + formatScientific(p.frequency, 3, false) +
                ", " + formatScientific(p.amplitude, 3, false) + ", " +
                formatScientific(p.gainDb, 3, false) + ", " +
                formatScientific(p.phaseDegrees, 3, false) + "\n";
    }
    return text;
}

}  // namespace sim
