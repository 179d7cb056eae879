/*
 * Registers the simulated backend factory and the single static control bus with the link layer,
 * and clears both.
 */
#include "simlink/simulated_link.h"

#include "link/liaison.h"
#include "simlink/sim_backend.h"
#include "simlink/sim_control_bus.h"

namespace simlink {

void registerSimulatedBackend() {
    static SimControlBus bus;
    registerBackend([] { return std::make_unique<SimBackend>(); });
    registerControlBus(&bus);
}

void unregisterSimulatedBackend() {
    registerBackend({});
    registerControlBus(nullptr);
}

}  // namespace simlink
