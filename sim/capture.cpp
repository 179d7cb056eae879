/*
 * Turns bench physics into what a scope channel sees. coupledSignal applies AC coupling to one
 * channel's phasor. captureFrame copies the physics and solves for the signal time at the trigger
 * point. sampleVolts then evaluates the coupled cosine at that time plus each screen time and adds
 * noise keyed by frame number, channel and sample index. A frame must be captured before it is
 * sampled.
 */
#include "sim/capture.h"

#include <cmath>
#include <numbers>

namespace sim {

ChannelSignal coupledSignal(const BenchPhysics& physics, int channel, bool acCoupling,
                            double acCutoff) {
    ChannelSignal s = physics.channel(channel);
    if (acCoupling) {
        // This is the high-pass x/(1+x) with x = j·f/fc: at f = fc = 5 Hz the gain is 1/√2 with a
        // +45° lead, and far above fc it tends to 1.
        const std::complex<double> x(0, s.frequency / acCutoff);
        s.phasor *= x / (1.0 + x);
        s.dc = 0;
    }
    return s;
}

CaptureFrame captureFrame(const BenchPhysics& physics, const TriggerSettings& trigger,
                          const ChannelSettings& triggerChannel, double acCutoff,
                          std::uint64_t number) {
    CaptureFrame frame;
    frame.physics = physics;
    frame.number = number;
    // With the source off or at a frequency of zero or below, the frame stays untriggered with
    // signal time 0.
    if (!physics.source.on || physics.source.frequency <= 0) return frame;
    const double w = 2 * std::numbers::pi * physics.source.frequency;
    if (trigger.source == 0) {
        // The generator's sync output rises when its sine crosses zero upwards.
        frame.signalTimeAtZero = -std::numbers::pi / 2 / w;
        frame.triggered = true;
        return frame;
    }
    const ChannelSignal s =
        coupledSignal(physics, trigger.source, triggerChannel.acCoupling, acCutoff);
    const double amplitude = std::abs(s.phasor);
    // A zero amplitude forces a ratio of 2, so a flat trace free-runs instead of dividing by zero.
    const double ratio = amplitude > 0 ? (trigger.level - s.dc) / amplitude : 2.0;
    if (std::abs(ratio) >= 1) {
        // Free run: the phase drifts from one acquisition to the next.
        frame.signalTimeAtZero = std::fmod(0.3183 * double(number), 1.0) / physics.source.frequency;
        return frame;
    }
    // v = A cos(θ) + dc rises where sin θ < 0, falls where sin θ > 0.
    const double theta = trigger.rising ? -std::acos(ratio) : std::acos(ratio);
    // Solving ωt + arg(phasor) = θ for t: with the level at dc on a rising slope, θ = −π/2, a
    // quarter period before the peak.
    frame.signalTimeAtZero = (theta - std::arg(s.phasor)) / w;
    frame.triggered = true;
    return frame;
}

std::vector<double> sampleVolts(const CaptureFrame& frame, int channel,
                                const ChannelSettings& settings, double acCutoff, double t0,
                                double dt, int n) {
    // A count of zero or below gives an empty vector, and the loop does not run.
    std::vector<double> out(n > 0 ? std::size_t(n) : 0);
    const ChannelSignal s = coupledSignal(frame.physics, channel, settings.acCoupling, acCutoff);
    const double w = 2 * std::numbers::pi * s.frequency;
    const double amplitude = std::abs(s.phasor);
    const double phase = std::arg(s.phasor);
    for (int i = 0; i < n; ++i) {
        const double t = frame.signalTimeAtZero + t0 + i * dt;
        double v = amplitude * std::cos(w * t + phase) + s.dc;
        if (frame.physics.noiseRms > 0) {
            v += frame.physics.noiseRms *
                 frame.physics.noise(frame.number, channel, std::uint64_t(i));
        }
        out[std::size_t(i)] = v;
    }
    return out;
}

}  // namespace sim
