// A whole 50-point Bode sweep (RLC band-pass, Q about 3, DSO-X 2002A and its built-in generator,
// from 100 Hz with the adaptive ratio) on the simulated bench, with every wait shortened to
// nothing (time scale 1e-9: the clock takes any positive scale, and every pause then rounds to
// 0 ms), so that only the program's own work and the simulated instruments' answers are timed.
// Beside it, the time the same sweep spends in the sweep's own waits (1 s of settling per step
// and the set-up's pauses) at time scale 1, from the number of steps it took. Reported, not
// checked: min / median / max over the runs, and the ratio of the work to those waits.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "bode/balayage_bode.h"
#include "bode/generateur_bode.h"
#include "drivers/agilent.h"
#include "link/liaison.h"
#include "platform/clock.h"
#include "sim/bench.h"
#include "simlink/simulated_link.h"

namespace {

constexpr int kPoints = 50;
constexpr int kRuns = 7;
constexpr double kMini = 100;

struct Run {
    double ms = 0;
    int steps = 0;
    std::size_t points = 0;
};

Run sweep() {
    QString error;
    std::unique_ptr<sim::Bench> bench =
        sim::Bench::fromDescription(QStringLiteral("dsox2002a,rlc-bandpass,r=100"), &error);
    if (!bench) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        std::exit(1);
    }
    startLink();
    sim::setActiveBench(bench.get());
    chercheAppareils();
    TAgilent agilent;
    agilent.init(listeVisa.front().Nom);
    GenerateurInterne generator(agilent);
    TBalayageBode b(agilent, generator);
    ReglagesBode r;
    r.frequenceMini = kMini;
    r.frequenceMaxi = 1000000;
    b.setReglages(r);

    Run run;
    QElapsedTimer t;
    t.start();
    b.demarre();
    while (b.points().size() < std::size_t(kPoints) && b.pas() == IssuePas::suite) ++run.steps;
    run.ms = double(t.nsecsElapsed()) / 1e6;
    run.points = b.points().size();
    agilent.setOpen(false);
    sim::setActiveBench(nullptr);
    stopLink();
    return run;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    simlink::ScopedSimulatedBackend simulated;
    platform::setTimeScale(1e-9);
    std::vector<Run> runs;
    for (int i = 0; i < kRuns; ++i) runs.push_back(sweep());
    std::sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.ms < b.ms; });
    const Run& median = runs[runs.size() / 2];
    if (median.points != std::size_t(kPoints)) {
        std::fprintf(stderr, "the sweep recorded %zu points instead of %d\n", median.points,
                     kPoints);
        return 1;
    }
    // The sweep's own waits at time scale 1: the set-up's 100 ms, five periods of the first
    // frequency and half a second, then 1 s of settling per step (range changes included).
    const double waitsMs = 100 + std::round(5000 / kMini) + 500 + 1000.0 * median.steps;
    std::printf("Bode sweep, %d points (%d steps), time scale 1e-9, %d runs\n", kPoints,
                median.steps, kRuns);
    std::printf("  program and simulated bench: min %.1f ms  median %.1f ms  max %.1f ms\n",
                runs.front().ms, median.ms, runs.back().ms);
    std::printf("  %.2f ms per point\n", median.ms / kPoints);
    std::printf("  the sweep's own waits at time scale 1: %.1f s\n", waitsMs / 1000);
    std::printf("  ratio work / waits: %.4f\n", median.ms / waitsMs);
    return 0;
}
