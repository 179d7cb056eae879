#pragma once

#include <cstdint>

// The few libusb-1.0 calls a USBTMC session makes on its claimed interface, behind an
// interface so that the framing can be tested against a fake endpoint. Results follow libusb:
// 0 or a count on success, a negative LIBUSB_ERROR_* value on failure.
namespace transport {

class UsbtmcIo {
  public:
    virtual ~UsbtmcIo() = default;

    // Bulk transfers on the interface's bulk-OUT and bulk-IN endpoints. transferred receives
    // the count moved, also when the call fails (a time-out may have moved some bytes).
    virtual int bulkOut(const std::uint8_t* data, int length, int* transferred,
                        unsigned timeoutMs) = 0;
    virtual int bulkIn(std::uint8_t* data, int length, int* transferred, unsigned timeoutMs) = 0;

    // A class request of the device-to-host kind (bmRequestType 0xA1 to the interface, 0xA2
    // to an endpoint). Returns the count read, or a negative error.
    virtual int controlIn(std::uint8_t requestType, std::uint8_t request, std::uint16_t value,
                          std::uint16_t index, std::uint8_t* data, std::uint16_t length,
                          unsigned timeoutMs) = 0;

    virtual int clearHaltOut() = 0;
    virtual int clearHaltIn() = 0;

    virtual std::uint16_t interfaceNumber() const = 0;
    virtual std::uint8_t bulkInAddress() const = 0;
    // wMaxPacketSize of the bulk-IN endpoint (64 at full speed, 512 at high speed).
    virtual int bulkInPacketSize() const = 0;
};

}  // namespace transport
