// A whole 50-point Bode sweep (RLC band-pass, Q about 3, DSO-X 2002A and its built-in generator,
// from 100 Hz with the adaptive ratio) on the simulated bench, with every wait shortened to
// nothing (time scale 1e-9: the clock takes any positive scale, and every pause then rounds to
// 0 ms). The simulated instruments answer in this process, so the time spent inside their
// sessions (computing traces and measurements) is timed apart and taken out: what remains is the
// program's own work (sweep, drivers, link, quantities).
// Beside it, the time the same sweep spends in the sweep's own waits (1 s of settling per step
// and the set-up's pauses) at time scale 1, from the number of steps it took. Reported, not
// checked: min / median / max over the runs, and the ratio of the work to those waits.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <type_traits>
#include <vector>

#include "bode/balayage_bode.h"
#include "bode/generateur_bode.h"
#include "drivers/agilent.h"
#include "link/liaison.h"
#include "link/visa_backend.h"
#include "link/visa_session.h"
#include "platform/clock.h"
#include "sim/bench.h"
#include "simlink/sim_backend.h"

namespace {

constexpr int kPoints = 50;
constexpr int kRuns = 7;
constexpr double kMini = 100;

// Nanoseconds spent inside the simulated instruments' sessions.
qint64 instrumentNs = 0;

// Times every call into a simulated session; the bench's answers are then measured apart.
class TimedSession : public transport::VisaSession {
  public:
    explicit TimedSession(std::unique_ptr<transport::VisaSession> inner)
        : inner_(std::move(inner)) {}
    bool clear() override {
        return timed([&] { return inner_->clear(); });
    }
    void setTimeout(qint64 milliseconds) override { inner_->setTimeout(milliseconds); }
    qint64 timeout() const override { return inner_->timeout(); }
    qint64 write(const QByteArray& message) override {
        return timed([&] { return inner_->write(message); });
    }
    std::int32_t readText(qsizetype maxBytes, QByteArray& out) override {
        return timed([&] { return inner_->readText(maxBytes, out); });
    }
    std::int32_t readBytes(qsizetype count, QByteArray& out) override {
        return timed([&] { return inner_->readBytes(count, out); });
    }
    void close() override { inner_->close(); }

  private:
    template <typename F>
    std::invoke_result_t<F> timed(F call) {
        QElapsedTimer t;
        t.start();
        auto result = call();
        instrumentNs += t.nsecsElapsed();
        return result;
    }
    std::unique_ptr<transport::VisaSession> inner_;
};

class TimedBackend : public transport::VisaBackend {
  public:
    QStringList resources() override { return inner_.resources(); }
    bool handles(const QString& name) override { return inner_.handles(name); }
    std::unique_ptr<transport::VisaSession> open(const QString& name,
                                                 qint64 openTimeoutMs) override {
        auto session = inner_.open(name, openTimeoutMs);
        if (!session) return session;
        return std::make_unique<TimedSession>(std::move(session));
    }

  private:
    simlink::SimBackend inner_;
};

struct Run {
    double ms = 0;
    double instrumentMs = 0;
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
    instrumentNs = 0;
    t.start();
    b.demarre();
    while (b.points().size() < std::size_t(kPoints) && b.pas() == IssuePas::suite) ++run.steps;
    const qint64 totalNs = t.nsecsElapsed();
    run.instrumentMs = double(instrumentNs) / 1e6;
    run.ms = double(totalNs - instrumentNs) / 1e6;
    run.points = b.points().size();
    agilent.setOpen(false);
    sim::setActiveBench(nullptr);
    stopLink();
    return run;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    registerBackend([] { return std::make_unique<TimedBackend>(); });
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
    std::printf("  program alone: min %.1f ms  median %.1f ms  max %.1f ms\n", runs.front().ms,
                median.ms, runs.back().ms);
    std::printf("  (inside the simulated instruments, taken out: %.1f ms in the median run)\n",
                median.instrumentMs);
    std::printf("  %.2f ms per point\n", median.ms / kPoints);
    std::printf("  the sweep's own waits at time scale 1: %.1f s\n", waitsMs / 1000);
    std::printf("  ratio work / waits: %.4f\n", median.ms / waitsMs);
    return 0;
}
