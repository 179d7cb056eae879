#pragma once

#include "link/control_bus.h"
#include "sim/instrument.h"

namespace simlink {

// The control-transfer instruments of the active simulated bench.
class SimControlBus : public transport::ControlBus {
  public:
    std::unique_ptr<transport::ControlDevice> openFirst(std::uint16_t vendorId,
                                                        std::uint16_t productId) override;
};

}  // namespace simlink
