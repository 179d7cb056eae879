/*
 * Presents the active simulated bench's control-transfer instruments through the link's ControlBus
 * interface. openFirst scans the bench's resources on each call. It wraps the first connected
 * match in a SimControlDevice, which forwards each transfer to the instrument.
 */
#include "simlink/sim_control_bus.h"

#include "sim/bench.h"

namespace simlink {
namespace {

class SimControlDevice : public transport::ControlDevice {
  public:
    explicit SimControlDevice(sim::ControlInstrument* instrument) : instrument_(instrument) {}

    int control(std::uint8_t requestType, std::uint8_t request, std::uint16_t value,
                std::uint16_t index, char* data, int length, int /*timeoutMs*/) override {
        // -1 for a disconnected instrument or a non-zero length with no buffer.
        if (!instrument_->connected()) return -1;
        if (length < 0 || (length > 0 && data == nullptr)) return -1;
        const int n = instrument_->control(requestType, request, value, index, data, length);
        // The reported count never exceeds the caller's buffer length.
        return n > length ? length : n;
    }

    bool close() override { return true; }

  private:
    sim::ControlInstrument* instrument_;
};

}  // namespace

// nullptr when no bench is active or nothing matches both ids.
std::unique_ptr<transport::ControlDevice> SimControlBus::openFirst(std::uint16_t vendorId,
                                                                   std::uint16_t productId) {
    sim::Bench* bench = sim::activeBench();
    if (bench == nullptr) return nullptr;
    for (const sim::BenchResource& r : bench->resources()) {
        if (r.control != nullptr && r.vendorId == vendorId && r.productId == productId &&
            r.control->connected()) {
            return std::make_unique<SimControlDevice>(r.control);
        }
    }
    return nullptr;
}

}  // namespace simlink
