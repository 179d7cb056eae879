#pragma once

#include <memory>
#include <vector>

#include "sim/bench.h"
#include "sim/bench_description.h"
#include "sim/scpi_instrument.h"

namespace sim {

// The bench built from a description. The source is the 33220A when the bench has one,
// otherwise the built-in generator of the first scope that has one.
class SimBench : public Bench {
  public:
    explicit SimBench(const BenchDescription& description);
    ~SimBench() override;

    std::vector<BenchResource> resources() override;
    BenchPhysics* physics() override { return physics_.get(); }
    ScpiInstrument* instrument(std::size_t index) override;

  private:
    struct Entry {
        std::unique_ptr<ScpiInstrument> model;
        std::unique_ptr<ControlInstrument> control;  // the DSO3062A's USB side
        BenchResource resource;
    };
    std::unique_ptr<BenchPhysics> physics_;
    std::vector<Entry> entries_;
};

}  // namespace sim
