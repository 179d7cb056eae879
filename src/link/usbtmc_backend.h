#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

#include "link/visa_backend.h"

struct libusb_context;

namespace transport {

// USB[board]::vendor::product::serial[::interface]::INSTR
struct UsbResourceName {
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    QString serial;
    int interfaceNumber = -1;  // -1: the first USBTMC interface
    static std::optional<UsbResourceName> parse(const QString& name);
    QString text() const;
};

// Real USB Test & Measurement Class instruments through libusb-1.0 (interface class 0xFE,
// subclass 0x03). On Linux the user needs access to the device node: see the udev rule in
// packaging/udev.
class UsbtmcBackend : public VisaBackend {
  public:
    UsbtmcBackend();
    ~UsbtmcBackend() override;
    UsbtmcBackend(const UsbtmcBackend&) = delete;
    UsbtmcBackend& operator=(const UsbtmcBackend&) = delete;

    QStringList resources() override;
    bool handles(const QString& name) override;
    std::unique_ptr<VisaSession> open(const QString& name, qint64 openTimeoutMs) override;

  private:
    libusb_context* context_ = nullptr;
};

}  // namespace transport
