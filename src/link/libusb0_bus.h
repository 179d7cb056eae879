#pragma once

#include <QString>
#include <memory>

#include "link/control_bus.h"

namespace transport {

// libusb 0.1 (libusb-compat on Linux), loaded at run time so that the program starts without
// it; the DSO3000 transport is offered only when it loads.
class LibUsb0Bus : public ControlBus {
  public:
    // Debian's libusb-0.1-4 package.
    static constexpr const char* kDefaultLibrary = "libusb-0.1.so.4";

    // The library file named by OSCILAB_LIBUSB0, or kDefaultLibrary.
    static QString libraryPath();

    // Loads the library and resolves the entry points the transport calls. Null when the file
    // does not load (error stays empty: the transport is simply not offered) or when an entry
    // point is missing (error then says which).
    static std::unique_ptr<LibUsb0Bus> load(const QString& path, QString* error);

    std::unique_ptr<ControlDevice> openFirst(std::uint16_t vendorId,
                                             std::uint16_t productId) override;

    // The loaded library and its entry points (defined with the transport).
    struct Api;

  private:
    explicit LibUsb0Bus(std::shared_ptr<Api> api);

    // Shared with the open devices: the library stays loaded while one of them is open.
    std::shared_ptr<Api> api_;
};

}  // namespace transport
