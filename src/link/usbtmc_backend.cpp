/*
 * Lists USBTMC instruments and opens them through libusb. tmcInterfaces reads the configuration
 * descriptors, resources() turns each interface found into a VISA resource name, and open() parses
 * a name, finds the device by vendor, product and serial, then claims the interface. The claimed
 * handle is wrapped in LibusbIo, which owns it, and handed to a UsbtmcSession with the device's
 * quirks. context_ is null when libusb_init fails; resources() then returns an empty list and
 * open() returns null.
 */
#include "link/usbtmc_backend.h"

#include <libusb.h>

#include <QRegularExpression>
#include <vector>

#include "link/usbtmc_session.h"
#include "platform/clock.h"

namespace transport {
namespace {

constexpr std::uint8_t kClassTestMeasurement = 0xFE;
constexpr std::uint8_t kSubclassUsbtmc = 0x03;

// A claimed USBTMC interface.
class LibusbIo : public UsbtmcIo {
  public:
    // Takes over a handle whose interface is already claimed; in and out are endpoint addresses,
    // and inPacket is the bulk-IN wMaxPacketSize.
    LibusbIo(libusb_device_handle* handle, int interfaceNumber, std::uint8_t in, std::uint8_t out,
             int inPacket)
        : handle_(handle), interface_(interfaceNumber), in_(in), out_(out), inPacket_(inPacket) {}

    // Releases the interface before closing the handle, the reverse of the order in which open()
    // acquired them.
    ~LibusbIo() override {
        libusb_release_interface(handle_, interface_);
        libusb_close(handle_);
    }

    int bulkOut(const std::uint8_t* data, int length, int* transferred,
                unsigned timeoutMs) override {
        // libusb takes a non-const buffer even for an OUT transfer, which only reads it.
        return libusb_bulk_transfer(handle_, out_, const_cast<std::uint8_t*>(data), length,
                                    transferred, timeoutMs);
    }
    int bulkIn(std::uint8_t* data, int length, int* transferred, unsigned timeoutMs) override {
        return libusb_bulk_transfer(handle_, in_, data, length, transferred, timeoutMs);
    }
    int controlIn(std::uint8_t requestType, std::uint8_t request, std::uint16_t value,
                  std::uint16_t index, std::uint8_t* data, std::uint16_t length,
                  unsigned timeoutMs) override {
        // The direction and recipient come from requestType as given.
        return libusb_control_transfer(handle_, requestType, request, value, index, data, length,
                                       timeoutMs);
    }
    int clearHaltOut() override { return libusb_clear_halt(handle_, out_); }
    int clearHaltIn() override { return libusb_clear_halt(handle_, in_); }
    std::uint16_t interfaceNumber() const override {
        return static_cast<std::uint16_t>(interface_);
    }
    std::uint8_t bulkInAddress() const override { return in_; }
    int bulkInPacketSize() const override { return inPacket_; }

  private:
    libusb_device_handle* handle_;
    int interface_;
    std::uint8_t in_, out_;
    int inPacket_;
};

struct TmcInterface {
    int number = -1;
    // Holds the bConfigurationValue, so that open() can switch the device to it.
    std::uint8_t configuration = 0;
    std::uint8_t in = 0, out = 0;
    int inPacket = 64;
};

// The USBTMC interfaces of a device (usually one), from its configuration descriptors.
std::vector<TmcInterface> tmcInterfaces(libusb_device* device) {
    std::vector<TmcInterface> found;
    libusb_device_descriptor descriptor;
    // A device whose descriptor cannot be read yields no interfaces.
    if (libusb_get_device_descriptor(device, &descriptor) != 0) return found;
    for (std::uint8_t c = 0; c < descriptor.bNumConfigurations; ++c) {
        libusb_config_descriptor* config = nullptr;
        // c is a configuration index; a configuration that cannot be read is skipped.
        if (libusb_get_config_descriptor(device, c, &config) != 0) continue;
        for (int i = 0; i < config->bNumInterfaces; ++i) {
            const libusb_interface& itf = config->interface[i];
            for (int a = 0; a < itf.num_altsetting; ++a) {
                const libusb_interface_descriptor& alt = itf.altsetting[a];
                if (alt.bInterfaceClass != kClassTestMeasurement ||
                    alt.bInterfaceSubClass != kSubclassUsbtmc) {
                    continue;
                }
                TmcInterface t;
                t.number = alt.bInterfaceNumber;
                t.configuration = config->bConfigurationValue;
                for (int e = 0; e < alt.bNumEndpoints; ++e) {
                    const libusb_endpoint_descriptor& ep = alt.endpoint[e];
                    // The low two bits of bmAttributes give the transfer type; interrupt endpoints
                    // are skipped.
                    if ((ep.bmAttributes & 0x03) != LIBUSB_TRANSFER_TYPE_BULK) continue;
                    // The direction bit of the address separates bulk-IN from bulk-OUT.
                    if (ep.bEndpointAddress & LIBUSB_ENDPOINT_IN) {
                        t.in = ep.bEndpointAddress;
                        t.inPacket = ep.wMaxPacketSize;
                    } else {
                        t.out = ep.bEndpointAddress;
                    }
                }
                // An interface lacking either bulk endpoint is left out.
                if (t.in != 0 && t.out != 0) found.push_back(t);
                // Only the first USBTMC alternate setting of an interface is considered, even if
                // it lacked an endpoint.
                break;
            }
        }
        libusb_free_config_descriptor(config);
    }
    return found;
}

// The serial number string, or a stand-in naming the bus position when the device cannot be
// opened (no permission on its node yet): the name still opens the same device.
QString serialOf(libusb_device* device, const libusb_device_descriptor& descriptor) {
    libusb_device_handle* handle = nullptr;
    // A serial index of 0 means the device has no serial string. The handle is opened only to read
    // the string and is closed at once.
    if (descriptor.iSerialNumber != 0 && libusb_open(device, &handle) == 0) {
        // One byte less than the buffer is passed, which leaves a terminating zero.
        unsigned char text[128] = {};
        const int n = libusb_get_string_descriptor_ascii(handle, descriptor.iSerialNumber, text,
                                                         sizeof text - 1);
        libusb_close(handle);
        if (n > 0) return QString::fromLatin1(reinterpret_cast<const char*>(text), n);
    }
    // For example, bus 3, address 7 gives "BUS3-7". open() derives it the same way, so the name
    // matches while the device keeps that address.
    return QStringLiteral("BUS%1-%2")
        .arg(libusb_get_bus_number(device))
        .arg(libusb_get_device_address(device));
}

}  // namespace

std::optional<UsbResourceName> UsbResourceName::parse(const QString& name) {
    // The board number is optional. Vendor and product are hex with 0x (up to 4 digits) or decimal
    // (up to 5). The serial has no colons, and the interface number of up to 3 digits is optional.
    static const QRegularExpression form(
        QStringLiteral("^USB\\d*::(0x[0-9a-f]{1,4}|\\d{1,5})::(0x[0-9a-f]{1,4}|\\d{1,5})::"
                       "([^:]+)(?:::(\\d{1,3}))?::INSTR$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = form.match(name);
    if (!m.hasMatch()) return std::nullopt;
    auto number = [](const QString& text, bool* ok) {
        // A five-digit decimal such as 70000 parses here and is rejected by the range check below.
        return text.startsWith(u"0x", Qt::CaseInsensitive) ? text.mid(2).toUInt(ok, 16)
                                                           : text.toUInt(ok, 10);
    };
    bool okVendor = false, okProduct = false;
    const uint vendor = number(m.captured(1), &okVendor);
    const uint product = number(m.captured(2), &okProduct);
    if (!okVendor || !okProduct || vendor > 0xFFFF || product > 0xFFFF) return std::nullopt;
    UsbResourceName r;
    r.vendorId = static_cast<std::uint16_t>(vendor);
    r.productId = static_cast<std::uint16_t>(product);
    r.serial = m.captured(3);
    // Without an interface field the value is -1, which open() takes to mean the first USBTMC
    // interface.
    r.interfaceNumber = m.captured(4).isEmpty() ? -1 : m.captured(4).toInt();
    return r;
}

QString UsbResourceName::text() const {
    auto hex = [](std::uint16_t v) {
        // For example, 10 gives "0x000A".
        return QStringLiteral("0x") + QString::number(v, 16).toUpper().rightJustified(4, u'0');
    };
    // Always writes board 0 and an interface field; -1 is written as 0.
    return QStringLiteral("USB0::%1::%2::%3::%4::INSTR")
        .arg(hex(vendorId), hex(productId), serial, QString::number(qMax(interfaceNumber, 0)));
}

UsbtmcBackend::UsbtmcBackend() {
    // On failure context_ is left null.
    if (libusb_init(&context_) != 0) context_ = nullptr;
}

UsbtmcBackend::~UsbtmcBackend() {
    if (context_ != nullptr) libusb_exit(context_);
}

QStringList UsbtmcBackend::resources() {
    QStringList names;
    if (context_ == nullptr) return names;
    libusb_device** list = nullptr;
    // A negative count is an error: the loop does not run, and the list is not freed.
    const ssize_t count = libusb_get_device_list(context_, &list);
    for (ssize_t i = 0; i < count; ++i) {
        libusb_device_descriptor descriptor;
        if (libusb_get_device_descriptor(list[i], &descriptor) != 0) continue;
        // Devices without a USBTMC interface are skipped before serialOf opens them.
        const std::vector<TmcInterface> interfaces = tmcInterfaces(list[i]);
        if (interfaces.empty()) continue;
        const QString serial = serialOf(list[i], descriptor);
        for (const TmcInterface& t : interfaces) {
            // One name per USBTMC interface, all sharing the device's serial.
            names << UsbResourceName{descriptor.idVendor, descriptor.idProduct, serial, t.number}
                         .text();
        }
    }
    // The second argument unreferences the devices.
    if (count >= 0) libusb_free_device_list(list, 1);
    return names;
}

bool UsbtmcBackend::handles(const QString& name) {
    return UsbResourceName::parse(name).has_value();
}

// The open time-out is unused on this path.
std::unique_ptr<VisaSession> UsbtmcBackend::open(const QString& name, qint64 /*openTimeoutMs*/) {
    const auto wanted = UsbResourceName::parse(name);
    if (!wanted || context_ == nullptr) return nullptr;
    libusb_device** list = nullptr;
    const ssize_t count = libusb_get_device_list(context_, &list);
    std::unique_ptr<VisaSession> session;
    for (ssize_t i = 0; i < count && session == nullptr; ++i) {
        libusb_device_descriptor descriptor;
        if (libusb_get_device_descriptor(list[i], &descriptor) != 0 ||
            descriptor.idVendor != wanted->vendorId || descriptor.idProduct != wanted->productId) {
            continue;
        }
        // Serials are compared without regard to case, through the same serialOf that built the
        // listed name.
        if (serialOf(list[i], descriptor).compare(wanted->serial, Qt::CaseInsensitive) != 0)
            continue;
        for (const TmcInterface& t : tmcInterfaces(list[i])) {
            // With -1, the first interface listed is accepted.
            if (wanted->interfaceNumber >= 0 && t.number != wanted->interfaceNumber) continue;
            libusb_device_handle* handle = nullptr;
            // A failed open ends the search on this device; the outer loop moves on to other
            // devices.
            if (libusb_open(list[i], &handle) != 0) break;
            // The kernel's usbtmc driver may hold the interface: let libusb detach it.
            libusb_set_auto_detach_kernel_driver(handle, 1);
            int current = 0;
            // The configuration is changed only when it differs; a failed change is not checked,
            // and the claim below decides.
            if (libusb_get_configuration(handle, &current) == 0 && current != t.configuration)
                libusb_set_configuration(handle, t.configuration);
            // A failed claim closes the handle, so nothing leaks.
            if (libusb_claim_interface(handle, t.number) != 0) {
                libusb_close(handle);
                break;
            }
            // From here LibusbIo owns the handle and the claim.
            session = std::make_unique<UsbtmcSession>(
                std::make_unique<LibusbIo>(handle, t.number, t.in, t.out, t.inPacket),
                UsbtmcQuirks::forDevice(descriptor.idVendor, descriptor.idProduct));
            // The first claimed interface ends both loops, since session is then non-null.
            break;
        }
    }
    // The opened handle keeps its own reference to the device, so freeing the list does not
    // invalidate it.
    if (count >= 0) libusb_free_device_list(list, 1);
    return session;
}

}  // namespace transport
