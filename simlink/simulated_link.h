#pragma once

// Hands the simulated bench to the link layer, which knows it only by the link's own backend and
// control-bus interfaces. The program's start-up does this for the simulation option; a test that
// talks to a simulated bench does it before startLink:
//
//     simlink::ScopedSimulatedBackend simulated;  // or simlink::registerSimulatedBackend()
//     sim::setActiveBench(bench.get());
//     startLink();
namespace simlink {

// The message instruments of the active bench (sim::activeBench) become resources of every
// resource manager startLink makes from now on, ahead of the USB and socket ones; the bench's
// DSO3062A is reached in place of libusb 0.1 at once. The bench may be set before or after.
void registerSimulatedBackend();
// Takes both back; the resource manager made by the last startLink keeps its backend until the
// next stopLink.
void unregisterSimulatedBackend();

// Registers the simulated backend for its own life.
class ScopedSimulatedBackend {
  public:
    ScopedSimulatedBackend() { registerSimulatedBackend(); }
    ~ScopedSimulatedBackend() { unregisterSimulatedBackend(); }
    ScopedSimulatedBackend(const ScopedSimulatedBackend&) = delete;
    ScopedSimulatedBackend& operator=(const ScopedSimulatedBackend&) = delete;
};

}  // namespace simlink
