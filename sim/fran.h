#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <functional>
#include <vector>

#include "sim/physics.h"

// The frequency response analysis of the InfiniiVision "G" models: the built-in generator
// sweeps the circuit's input at logarithmically spaced frequencies while the scope measures
// input and output; the result table is text lines inside a block.
//
// A run takes time: each point costs a settling time and a few periods of its frequency, so a
// sweep lasts in proportion to its points (longer at low frequencies). The screen plots the
// points as they are measured, and the table the data query returns is the one the screen
// shows: during a run, the points measured so far.
namespace sim {

class FrequencyResponseAnalysis {
  public:
    // Milliseconds of simulated time since an arbitrary origin.
    using Clock = std::function<qint64()>;

    // The clock defaults to the program's own (scaled) time.
    explicit FrequencyResponseAnalysis(const BenchPhysics* physics);

    struct Point {
        double frequency;  // hertz
        double amplitude;  // peak-to-peak volts at the input channel
        double gainDb;
        double phaseDegrees;
    };

    void setClock(Clock clock) { clock_ = std::move(clock); }

    void reset();
    // Starts a sweep over the current settings: the circuit is measured as it is now, and the
    // points become available one by one as simulated time passes.
    void run();
    bool running() const;
    // The points measured so far (all of them once the run is over).
    std::vector<Point> result() const;
    // How long a point at frequency f takes to measure, milliseconds: the generator settles,
    // the scope ranges its inputs and measures over several periods.
    static double pointDurationMs(double f);
    // The table as :FRANalysis:DATA? carries it: a header line, then one line per point:
    // index, frequency, amplitude, gain, phase. The degree sign is byte 176 (Latin-1).
    QByteArray table() const;

    static constexpr double kMinFrequency = 20;
    static constexpr double kMaxFrequency = 20e6;
    static constexpr int kMinPoints = 10;
    static constexpr int kMaxPoints = 1000;

    bool enabled = false;
    double start = 100;
    double stop = 100e3;
    int points = 50;
    int input = 1;
    int output = 2;
    double vpp = 1;
    bool fiftyOhm = false;

  private:
    std::size_t pointsDone() const;

    const BenchPhysics* physics_;
    Clock clock_;
    std::vector<Point> planned_;
    std::vector<qint64> readyAt_;  // clock time at which each planned point is measured
};

}  // namespace sim
