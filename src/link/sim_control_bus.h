#pragma once

#include "link/control_bus.h"
#include "sim/instrument.h"

namespace transport {

// The control-transfer instruments of the active simulated bench.
class SimControlBus : public ControlBus {
  public:
    std::unique_ptr<ControlDevice> openFirst(std::uint16_t vendorId,
                                             std::uint16_t productId) override;
};

}  // namespace transport
