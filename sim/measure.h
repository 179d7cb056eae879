#pragma once

#include <optional>
#include <vector>

// Automatic measurements computed from a displayed record, the way the scopes compute them:
// edges at the 50 % level between the record's extremes, with hysteresis so that noise near a
// crossing makes no extra edge; "display" measurements use every point, "cycle" measurements
// an integral number of periods. A measurement that cannot be made gives nullopt (the
// instrument then answers its 9.9E+37).
namespace sim {

struct MeasureTrace {
    std::vector<double> volts;  // NaN for a hole
    double dt = 1;              // seconds between samples
    double t0 = 0;              // seconds of sample 0
    bool clipped = false;       // some samples hit the converter's limits
};

struct Edge {
    double time;
    bool rising;
};

class TraceMeasurements {
  public:
    explicit TraceMeasurements(MeasureTrace trace);

    std::optional<double> maximum() const;
    std::optional<double> minimum() const;
    std::optional<double> peakToPeak() const;
    std::optional<double> top() const;
    std::optional<double> base() const;
    std::optional<double> amplitude() const;
    std::optional<double> average(bool cycle) const;
    std::optional<double> rms(bool cycle, bool ac) const;
    std::optional<double> period() const;
    std::optional<double> frequency() const;
    std::optional<double> positiveWidth() const;
    std::optional<double> negativeWidth() const;
    std::optional<double> positiveDuty() const;  // percent
    std::optional<double> negativeDuty() const;
    std::optional<double> riseTime() const;  // 10 % to 90 %
    std::optional<double> fallTime() const;
    std::optional<double> overshoot() const;  // percent

    // (t of the rising edge of 'other' nearest a rising edge of this trace − t of that edge)
    // / period × 360, averaged over the edges on screen, in (−180, 180]: positive when 'other'
    // lags.
    std::optional<double> phaseTo(const TraceMeasurements& other) const;

    const std::vector<Edge>& edges() const { return edges_; }

  private:
    std::optional<double> firstRising() const;
    std::optional<double> crossingTime(double level, bool rising, double after) const;
    std::optional<double> cycleSpan(double* start, std::size_t* cycles) const;

    MeasureTrace trace_;
    std::optional<double> max_, min_;
    std::vector<Edge> edges_;
};

}  // namespace sim
