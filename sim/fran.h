#pragma once

#include <QByteArray>
#include <vector>

#include "sim/physics.h"

// The frequency response analysis of the InfiniiVision "G" models: the built-in generator
// sweeps the circuit's input at logarithmically spaced frequencies while the scope measures
// input and output; the result table is text lines inside a block.
namespace sim {

class FrequencyResponseAnalysis {
  public:
    explicit FrequencyResponseAnalysis(const BenchPhysics* physics) : physics_(physics) {}

    struct Point {
        double frequency;  // hertz
        double amplitude;  // peak-to-peak volts at the input channel
        double gainDb;
        double phaseDegrees;
    };

    void reset();
    // Runs the whole sweep at once (simulated time).
    void run();
    const std::vector<Point>& result() const { return result_; }
    // The table as :FRANalysis:DATA? carries it: a header line, then one line per point:
    // index, frequency, amplitude, gain, phase. The degree sign is byte 176 (Latin-1).
    QByteArray table() const;

    static constexpr double kMinFrequency = 20;
    static constexpr double kMaxFrequency = 20e6;

    bool enabled = false;
    double start = 100;
    double stop = 100e3;
    int points = 50;
    int input = 1;
    int output = 2;
    double vpp = 1;
    bool fiftyOhm = false;

  private:
    const BenchPhysics* physics_;
    std::vector<Point> result_;
};

}  // namespace sim
