/*
 * Loads libusb 0.1 with dlopen and exposes it as a ControlBus. load resolves the seven entry
 * points into an Api that owns the library handle, and any missing one makes it fail with a
 * message naming the first missing function. openFirst rescans the buses and opens the first
 * device whose identifiers match. Each LibUsb0Device holds a shared_ptr to the Api, so dlclose
 * runs only once the bus and every device made from it are gone.
 */
#include "link/libusb0_bus.h"

#include <dlfcn.h>
#include <usb.h>

#include <QFile>

namespace transport {

// The seven libusb 0.1 calls the DSO3000 transport makes. The other usb_* functions are never
// called, so a library without them (Debian's has no usb_get_version) is still accepted.
struct LibUsb0Bus::Api {
    explicit Api(void* handle) : library(handle) {}
    // Runs when the last shared owner (the bus or an open device) lets go.
    ~Api() { dlclose(library); }
    Api(const Api&) = delete;
    Api& operator=(const Api&) = delete;

    void* library;
    decltype(&::usb_init) init = nullptr;
    decltype(&::usb_find_busses) findBusses = nullptr;
    decltype(&::usb_find_devices) findDevices = nullptr;
    decltype(&::usb_get_busses) getBusses = nullptr;
    decltype(&::usb_open) open = nullptr;
    decltype(&::usb_close) close = nullptr;
    decltype(&::usb_control_msg) controlMsg = nullptr;
};

namespace {

template <typename F>
bool resolve(void* library, const char* name, F& function, QString* missing) {
    function = reinterpret_cast<F>(dlsym(library, name));
    // Every entry point is still tried, but only the first missing name is kept for the message.
    if (function == nullptr && missing->isEmpty()) *missing = QString::fromLatin1(name);
    return function != nullptr;
}

// A bus list is walked at most this far: a corrupt list must not hold the program.
constexpr int kMaxDevices = 4096;

class LibUsb0Device : public ControlDevice {
  public:
    LibUsb0Device(std::shared_ptr<const LibUsb0Bus::Api> api, usb_dev_handle* handle)
        : api_(std::move(api)), handle_(handle) {}

    int control(std::uint8_t requestType, std::uint8_t request, std::uint16_t value,
                std::uint16_t index, char* data, int length, int timeoutMs) override {
        // A closed device, a negative length or a null buffer for a non-empty transfer fails
        // without calling the library.
        if (handle_ == nullptr || length < 0 || (length > 0 && data == nullptr)) return -1;
        const int n = api_->controlMsg(handle_, requestType, request, value, index, data, length,
                                       timeoutMs > 0 ? timeoutMs : 1);
        // Negative failure codes pass through unchanged; a positive count is capped at length.
        return n > length ? length : n;
    }

    bool close() override {
        if (handle_ == nullptr) return true;
        // When the library close fails, the handle is kept and the device counts as still open.
        if (api_->close(handle_) != 0) return false;
        handle_ = nullptr;
        return true;
    }

  private:
    std::shared_ptr<const LibUsb0Bus::Api> api_;
    usb_dev_handle* handle_;
};

}  // namespace

LibUsb0Bus::LibUsb0Bus(std::shared_ptr<Api> api) : api_(std::move(api)) {}

QString LibUsb0Bus::libraryPath() {
    const QString path = qEnvironmentVariable("OSCILAB_LIBUSB0");
    return path.isEmpty() ? QString::fromLatin1(kDefaultLibrary) : path;
}

std::unique_ptr<LibUsb0Bus> LibUsb0Bus::load(const QString& path, QString* error) {
    error->clear();
    // RTLD_NOW makes any unresolved symbol fail the load at once; RTLD_LOCAL keeps the library's
    // symbols out of the global scope.
    void* library = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    // error stays empty here, so a missing library withholds the transport without a message.
    if (library == nullptr) return nullptr;
    auto api = std::make_shared<Api>(library);
    QString missing;
    resolve(library, "usb_init", api->init, &missing);
    resolve(library, "usb_find_busses", api->findBusses, &missing);
    resolve(library, "usb_find_devices", api->findDevices, &missing);
    resolve(library, "usb_get_busses", api->getBusses, &missing);
    resolve(library, "usb_open", api->open, &missing);
    resolve(library, "usb_close", api->close, &missing);
    resolve(library, "usb_control_msg", api->controlMsg, &missing);
    if (!missing.isEmpty()) {
        *error = QStringLiteral(
                     "La bibliothèque libusb 0.1 « %1 » n'a pas la fonction « %2 » : la liaison "
                     "avec les oscilloscopes DSO3000 n'est pas disponible.")
                     .arg(path, missing);
        // Dropping api here closes the library again.
        return nullptr;
    }
    return std::unique_ptr<LibUsb0Bus>(new LibUsb0Bus(std::move(api)));
}

std::unique_ptr<ControlDevice> LibUsb0Bus::openFirst(std::uint16_t vendorId,
                                                     std::uint16_t productId) {
    // Init and both finds run on every call, so devices plugged in since the last call are found.
    api_->init();
    api_->findBusses();
    api_->findDevices();
    int walked = 0;
    // walked counts devices across all buses, and the same cap stops both loops.
    for (usb_bus* bus = api_->getBusses(); bus != nullptr && walked < kMaxDevices;
         bus = bus->next) {
        for (struct usb_device* dev = bus->devices; dev != nullptr && walked < kMaxDevices;
             dev = dev->next, ++walked) {
            if (dev->descriptor.idVendor != vendorId || dev->descriptor.idProduct != productId)
                continue;
            // The first match ends the scan, opened or not.
            usb_dev_handle* handle = api_->open(dev);
            if (handle == nullptr) return nullptr;
            return std::make_unique<LibUsb0Device>(api_, handle);
        }
    }
    return nullptr;
}

}  // namespace transport
