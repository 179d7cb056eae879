/*
 * Builds a SimBench from a parsed description, passing the parser's reason back on failure, and
 * keeps one process-wide active-bench pointer that setActiveBench replaces and activeBench reads.
 */
#include "sim/bench.h"

#include "sim/bench_description.h"
#include "sim/sim_bench.h"

namespace sim {

namespace {
Bench* g_activeBench = nullptr;
}  // namespace

std::unique_ptr<Bench> Bench::fromDescription(const QString& description, QString* error) {
    BenchDescription parsed;
    QString why;
    if (!parseBenchDescription(description, &parsed, &why)) {
        if (error) *error = why;
        return nullptr;
    }
    // On success a caller's error text is emptied, so no earlier reason is left behind.
    if (error) error->clear();
    return std::make_unique<SimBench>(parsed);
}

QStringList Bench::knownWords() {
    return benchDescriptionWords();
}

Bench* activeBench() {
    return g_activeBench;
}

void setActiveBench(Bench* bench) {
    g_activeBench = bench;
}

}  // namespace sim
