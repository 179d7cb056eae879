#pragma once

#include <cstdint>
#include <memory>

// The DSO3000's transport: vendor control transfers on endpoint 0 of a device found by its
// vendor and product identifiers (libusb 0.1 in the field, the simulated bench otherwise).
namespace transport {

class ControlDevice {
  public:
    virtual ~ControlDevice() = default;

    // One control transfer, as libusb 0.1's usb_control_msg: the count of bytes transferred
    // (at most length), or a negative value on failure. timeoutMs is real time.
    virtual int control(std::uint8_t requestType, std::uint8_t request, std::uint16_t value,
                        std::uint16_t index, char* data, int length, int timeoutMs) = 0;

    // False when the device could not be closed (it then stays open).
    virtual bool close() = 0;
};

class ControlBus {
  public:
    virtual ~ControlBus() = default;

    // Rescans and opens the first device, in bus order, with these identifiers; null if none.
    virtual std::unique_ptr<ControlDevice> openFirst(std::uint16_t vendorId,
                                                     std::uint16_t productId) = 0;
};

}  // namespace transport
