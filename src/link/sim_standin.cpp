// Until the simulated bench provides its own, the active-bench pointer lives here (compiled
// only while the sim layer has no sources).
#ifdef OSCILAB_SIM_STANDIN
#include "sim/bench.h"

namespace sim {
namespace {
Bench* active = nullptr;
}
Bench* activeBench() {
    return active;
}
void setActiveBench(Bench* bench) {
    active = bench;
}
}  // namespace sim
#endif
