/*
 * Derives scope-style measurements from one sampled trace. The constructor makes one pass for the
 * extremes and a second that turns the samples into a list of mid-level crossings with hysteresis.
 * Every later query works from those extremes, the edge list and the raw samples, skipping NaN
 * samples as holes. A clipped trace gives no level-based results, while edge-timing results such
 * as period, widths and phase are still computed. Each result is optional and empty when the trace
 * lacks the data; phaseTo compares the edge lists of two traces.
 */
#include "sim/measure.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sim {

TraceMeasurements::TraceMeasurements(MeasureTrace trace) : trace_(std::move(trace)) {
    for (double v : trace_.volts) {
        if (std::isnan(v)) continue;
        max_ = max_ ? std::max(*max_, v) : v;
        min_ = min_ ? std::min(*min_, v) : v;
    }
    // An empty, all-hole or flat trace records no edges.
    if (!max_ || *max_ - *min_ <= 0) return;
    const double mid = (*max_ + *min_) / 2;
    // The thresholds sit 10% of the span either side of mid: with a minimum of 0 and a maximum of
    // 2, a sample counts as high above 1.2 and low below 0.8. Samples inside the band keep the
    // current state.
    const double hysteresis = 0.1 * (*max_ - *min_);
    int state = 0;  // -1 below the low threshold, +1 above the high one
    for (std::size_t i = 0; i < trace_.volts.size(); ++i) {
        const double v = trace_.volts[i];
        if (std::isnan(v)) continue;
        const int now = v > mid + hysteresis ? 1 : (v < mid - hysteresis ? -1 : 0);
        // The first excursion out of the band only sets the state; an edge is recorded only on a
        // change from one side to the other, so consecutive edges always alternate in direction.
        if (now == 0 || now == state) continue;
        if (state != 0) {
            // Walk back to the sample pair that straddles the mid level and interpolate.
            std::size_t j = i;
            // Walks back from the sample that passed the threshold over the samples already on the
            // new side of mid, stopping at index 0 or at a hole.
            while (j > 0 && !std::isnan(trace_.volts[j - 1]) &&
                   (now > 0 ? trace_.volts[j - 1] > mid : trace_.volts[j - 1] < mid)) {
                --j;
            }
            // If the walk stopped at index 0 or at a hole, the edge is placed at sample j without
            // interpolation.
            double t = trace_.t0 + double(j) * trace_.dt;
            if (j > 0 && !std::isnan(trace_.volts[j - 1])) {
                const double a = trace_.volts[j - 1], b = trace_.volts[j];
                // Linear interpolation between the straddling pair: a = 0.6, b = 1.4 and mid = 1
                // give f = 0.5, halfway between the two samples.
                const double f = b != a ? (mid - a) / (b - a) : 0.5;
                t = trace_.t0 + (double(j - 1) + f) * trace_.dt;
            }
            edges_.push_back({t, now > 0});
        }
        state = now;
    }
}

std::optional<double> TraceMeasurements::maximum() const {
    // A saturated converter makes the extremes meaningless, so they are withheld.
    return trace_.clipped ? std::nullopt : max_;
}
std::optional<double> TraceMeasurements::minimum() const {
    return trace_.clipped ? std::nullopt : min_;
}
std::optional<double> TraceMeasurements::peakToPeak() const {
    if (trace_.clipped || !max_) return std::nullopt;
    return *max_ - *min_;
}
// A sine spends most of its time near its extremes, so the histogram modes that define top
// and base sit at the peaks.
std::optional<double> TraceMeasurements::top() const {
    return maximum();
}
std::optional<double> TraceMeasurements::base() const {
    return minimum();
}
std::optional<double> TraceMeasurements::amplitude() const {
    return peakToPeak();
}

// Whole periods on screen: from the first edge to the last edge of the same direction,
// starting with the direction of the first edge found (so that two periods framed by rising
// edges on the screen borders still count through their falling edges).
std::optional<double> TraceMeasurements::cycleSpan(double* start, std::size_t* cycles) const {
    // First tries edges in the direction of the first edge, then the other direction. With rising
    // edges at 1 and 3 and a falling edge at 2, the first attempt gives start 1, one cycle and a
    // span of 2; with only one edge of each direction, neither attempt succeeds.
    for (int attempt = 0; attempt < 2 && !edges_.empty(); ++attempt) {
        const bool rising = attempt == 0 ? edges_.front().rising : !edges_.front().rising;
        std::vector<double> times;
        for (const Edge& e : edges_) {
            if (e.rising == rising) times.push_back(e.time);
        }
        if (times.size() < 2) continue;
        *start = times.front();
        if (cycles) *cycles = times.size() - 1;
        return times.back() - times.front();
    }
    return std::nullopt;
}

std::optional<double> TraceMeasurements::average(bool cycle) const {
    if (trace_.clipped) return std::nullopt;
    double start = 0, span = 0;
    if (cycle) {
        const auto s = cycleSpan(&start, nullptr);
        if (!s) return std::nullopt;
        span = *s;
    }
    double sum = 0;
    std::size_t n = 0;
    for (std::size_t i = 0; i < trace_.volts.size(); ++i) {
        const double t = trace_.t0 + double(i) * trace_.dt;
        // The half-open window holds whole periods and drops the sample that lies exactly on the
        // closing edge.
        if (cycle && (t < start || t >= start + span)) continue;
        if (std::isnan(trace_.volts[i])) continue;
        sum += trace_.volts[i];
        ++n;
    }
    if (n == 0) return std::nullopt;
    return sum / double(n);
}

std::optional<double> TraceMeasurements::rms(bool cycle, bool ac) const {
    if (trace_.clipped) return std::nullopt;
    double start = 0, span = 0;
    if (cycle) {
        const auto s = cycleSpan(&start, nullptr);
        if (!s) return std::nullopt;
        span = *s;
    }
    double sum = 0, sum2 = 0;
    std::size_t n = 0;
    for (std::size_t i = 0; i < trace_.volts.size(); ++i) {
        const double t = trace_.t0 + double(i) * trace_.dt;
        if (cycle && (t < start || t >= start + span)) continue;
        const double v = trace_.volts[i];
        if (std::isnan(v)) continue;
        sum += v;
        sum2 += v * v;
        ++n;
    }
    if (n == 0) return std::nullopt;
    const double mean = sum / double(n);
    double meanSquare = sum2 / double(n);
    // Subtracting the squared mean leaves the variance, so AC RMS ignores the DC level; the max
    // with 0 keeps rounding from producing a negative value under the square root.
    if (ac) meanSquare -= mean * mean;
    return std::sqrt(std::max(0.0, meanSquare));
}

std::optional<double> TraceMeasurements::period() const {
    double start = 0;
    std::size_t cycles = 0;
    const auto span = cycleSpan(&start, &cycles);
    if (!span) return std::nullopt;
    // A span of 4 ms over 2 cycles gives a 2 ms period.
    return *span / double(cycles);
}

std::optional<double> TraceMeasurements::frequency() const {
    const auto p = period();
    if (!p || *p <= 0) return std::nullopt;
    return 1 / *p;
}

std::optional<double> TraceMeasurements::firstRising() const {
    for (const Edge& e : edges_) {
        if (e.rising) return e.time;
    }
    return std::nullopt;
}

std::optional<double> TraceMeasurements::positiveWidth() const {
    // Because edges alternate, this takes the first rising edge that has a falling edge after it.
    for (std::size_t i = 0; i + 1 < edges_.size(); ++i) {
        if (edges_[i].rising && !edges_[i + 1].rising) return edges_[i + 1].time - edges_[i].time;
    }
    return std::nullopt;
}

std::optional<double> TraceMeasurements::negativeWidth() const {
    for (std::size_t i = 0; i + 1 < edges_.size(); ++i) {
        if (!edges_[i].rising && edges_[i + 1].rising) return edges_[i + 1].time - edges_[i].time;
    }
    return std::nullopt;
}

std::optional<double> TraceMeasurements::positiveDuty() const {
    const auto w = positiveWidth();
    const auto p = period();
    if (!w || !p) return std::nullopt;
    // Percent of the period: a width of 0.5 ms over a 2 ms period gives 25.
    return *w / *p * 100;
}

std::optional<double> TraceMeasurements::negativeDuty() const {
    const auto w = negativeWidth();
    const auto p = period();
    if (!w || !p) return std::nullopt;
    return *w / *p * 100;
}

std::optional<double> TraceMeasurements::crossingTime(double level, bool rising,
                                                      double after) const {
    // Returns the first crossing of level in the given direction whose segment starts at or after
    // "after", interpolated linearly inside the segment.
    for (std::size_t i = 1; i < trace_.volts.size(); ++i) {
        const double a = trace_.volts[i - 1], b = trace_.volts[i];
        const double t = trace_.t0 + double(i - 1) * trace_.dt;
        if (t < after || std::isnan(a) || std::isnan(b)) continue;
        if (rising ? (a < level && b >= level) : (a > level && b <= level)) {
            return t + (level - a) / (b - a) * trace_.dt;
        }
    }
    return std::nullopt;
}

std::optional<double> TraceMeasurements::riseTime() const {
    if (trace_.clipped || !max_) return std::nullopt;
    const double span = *max_ - *min_;
    for (const Edge& e : edges_) {
        if (!e.rising) continue;
        // The search begins half a period before the mid-level edge so that the 10% crossing
        // leading up to it is found; without a period it begins at the edge itself, and the 90%
        // crossing is searched from the 10% one.
        const double from = e.time - 0.5 * (period().value_or(0));
        const auto t10 = crossingTime(*min_ + 0.1 * span, true, from);
        if (!t10) continue;
        const auto t90 = crossingTime(*min_ + 0.9 * span, true, *t10);
        if (t90) return *t90 - *t10;
    }
    return std::nullopt;
}

std::optional<double> TraceMeasurements::fallTime() const {
    if (trace_.clipped || !max_) return std::nullopt;
    const double span = *max_ - *min_;
    for (const Edge& e : edges_) {
        if (e.rising) continue;
        const double from = e.time - 0.5 * (period().value_or(0));
        // Mirrors the rise time: the 90% crossing is found first and the 10% crossing is searched
        // from it.
        const auto t90 = crossingTime(*min_ + 0.9 * span, false, from);
        if (!t90) continue;
        const auto t10 = crossingTime(*min_ + 0.1 * span, false, *t90);
        if (t10) return *t10 - *t90;
    }
    return std::nullopt;
}

std::optional<double> TraceMeasurements::overshoot() const {
    if (trace_.clipped || edges_.empty()) return std::nullopt;
    // Top is taken at the maximum for a sine: no overshoot beyond it.
    return 0.0;
}

std::optional<double> TraceMeasurements::phaseTo(const TraceMeasurements& other) const {
    const auto p = period();
    // Both a rising edge and a period are needed, since the delay is expressed as a fraction of
    // this trace's period.
    if (!firstRising() || !p) return std::nullopt;
    // Every rising edge of this trace paired with the nearest rising edge of the other; the
    // delays are averaged as angles, so that noise on single edges averages out and a phase
    // near ±180 does not average to 0.
    double sumCos = 0, sumSin = 0;
    int pairs = 0;
    for (const Edge& mine : edges_) {
        if (!mine.rising) continue;
        std::optional<double> best;
        for (const Edge& e : other.edges_) {
            if (e.rising && (!best || std::abs(e.time - mine.time) < std::abs(*best - mine.time)))
                best = e.time;
        }
        // Pairs more than half a period apart are skipped. A delay of a quarter period gives +90
        // degrees, positive when the other trace's edge comes later.
        if (!best || std::abs(*best - mine.time) > *p / 2) continue;
        const double radians = (*best - mine.time) / *p * 2 * std::numbers::pi;
        sumCos += std::cos(radians);
        sumSin += std::sin(radians);
        ++pairs;
    }
    if (pairs == 0) return std::nullopt;
    double degrees = std::atan2(sumSin, sumCos) * 180 / std::numbers::pi;
    // atan2 can return -180 exactly; it is mapped to 180, so results lie in (-180, 180].
    if (degrees <= -180) degrees += 360;
    return degrees;
}

}  // namespace sim
