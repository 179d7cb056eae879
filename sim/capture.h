#pragma once

#include <cstdint>
#include <vector>

#include "sim/physics.h"

// What a scope's front end makes of the bench signals: coupling, trigger and sampling.
// Codes and formats are each family's business; this file deals in volts and seconds.
namespace sim {

struct ChannelSettings {
    bool display = true;
    double scale = 1.0;  // volts per division
    double offset = 0;   // volts; what it means on screen depends on the family
    bool acCoupling = false;
    double probe = 1;
};

struct TriggerSettings {
    int source = 1;  // 1, 2, or 0 for the external input (wired to the generator's sync)
    bool rising = true;
    double level = 0;  // volts
    bool normalSweep = false;
};

// One acquisition: the bench as it was, and where the trigger put the screen's t = 0.
struct CaptureFrame {
    BenchPhysics physics;
    std::uint64_t number = 0;     // acquisition count, keys the noise
    double signalTimeAtZero = 0;  // signal time (s) that sits at the trigger point
    bool triggered = false;
};

// The signal a channel presents after its coupling: AC coupling is a first-order high-pass
// at acCutoff hertz, so the DC part is gone and low frequencies lose a little.
ChannelSignal coupledSignal(const BenchPhysics& physics, int channel, bool acCoupling,
                            double acCutoff);

// Looks for the trigger on the frame's bench. An edge trigger on a sine fires where the sine
// crosses the level with the chosen slope; with no crossing (level beyond the peaks, source
// off) the scope free-runs and each acquisition starts at a different phase.
CaptureFrame captureFrame(const BenchPhysics& physics, const TriggerSettings& trigger,
                          const ChannelSettings& triggerChannel, double acCutoff,
                          std::uint64_t number);

// Volts of n samples of a channel, the first at screen time t0 (seconds from the trigger),
// spaced dt, noise included.
std::vector<double> sampleVolts(const CaptureFrame& frame, int channel,
                                const ChannelSettings& settings, double acCutoff, double t0,
                                double dt, int n);

}  // namespace sim
