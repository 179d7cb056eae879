// A stand-in for libusb 0.1, loaded by the tests in place of the real library. It shows one
// bus holding one device whose vendor control transfers go to a simulated instrument attached
// by the test. Built with OSCILAB_STUB_INCOMPLETE it lacks usb_control_msg.
#include <usb.h>

#include <cstring>

#include "sim/instrument.h"

// The header only declares this type; here it holds the device it was opened on, which usb_device
// returns.
struct usb_dev_handle {
    struct usb_device* device;
};

namespace {

usb_bus stubBus;
struct usb_device stubDevices[2];
usb_dev_handle stubHandle;
// The instrument that receives control transfers; while it is null, no device opens.
sim::ControlInstrument* attached = nullptr;
// Raised by each successful open and lowered by each successful close; attach resets it.
int opened = 0;
// The value usb_close returns. Any nonzero value leaves the open count unchanged.
int closeResult = 0;

}  // namespace

extern "C" {

// Test hooks. The device list holds a decoy first (another product), then the instrument.
__attribute__((visibility("default"))) void oscilab_usb0_stub_attach(
    sim::ControlInstrument* instrument, unsigned short vendorId, unsigned short productId) {
    attached = instrument;
    // Both structures are zeroed on each attach, so repeated attaches start from a clean list.
    std::memset(&stubBus, 0, sizeof stubBus);
    std::memset(stubDevices, 0, sizeof stubDevices);
    stubDevices[0].descriptor.idVendor = vendorId;
    // The decoy has the same vendor and the product ID plus one, for example 0x179C for 0x179B, so
    // a scan must compare the product.
    stubDevices[0].descriptor.idProduct = static_cast<unsigned short>(productId + 1);
    // With no instrument, the list holds only the decoy.
    stubDevices[0].next = instrument != nullptr ? &stubDevices[1] : nullptr;
    stubDevices[1].descriptor.idVendor = vendorId;
    stubDevices[1].descriptor.idProduct = productId;
    stubDevices[1].bus = stubDevices[0].bus = &stubBus;
    stubBus.devices = &stubDevices[0];
    opened = 0;
    closeResult = 0;
}

__attribute__((visibility("default"))) int oscilab_usb0_stub_open_count() {
    return opened;
}

__attribute__((visibility("default"))) void oscilab_usb0_stub_close_result(int result) {
    closeResult = result;
}

void usb_init(void) {}
void usb_set_debug(int) {}
// Scanning does nothing, because attach fixes the list.
int usb_find_busses(void) {
    return 0;
}
int usb_find_devices(void) {
    return 0;
}
struct usb_bus* usb_get_busses(void) {
    // There is no bus until attach has set a device list.
    return stubBus.devices != nullptr ? &stubBus : nullptr;
}
struct usb_device* usb_device(usb_dev_handle* dev) {
    return dev->device;
}

usb_dev_handle* usb_open(struct usb_device* dev) {
    // Only the second device opens, and only while the instrument is attached and connected; every
    // open returns the same single handle.
    if (dev != &stubDevices[1] || attached == nullptr || !attached->connected()) return nullptr;
    ++opened;
    stubHandle.device = dev;
    return &stubHandle;
}

int usb_close(usb_dev_handle* dev) {
    // Any handle other than the one usb_open returned fails with -1.
    if (dev != &stubHandle) return -1;
    if (closeResult == 0) --opened;
    return closeResult;
}

#ifndef OSCILAB_STUB_INCOMPLETE
int usb_control_msg(usb_dev_handle* dev, int requesttype, int request, int value, int index,
                    char* bytes, int size, int) {
    // The request is forwarded to the instrument with its fields narrowed to the USB setup-packet
    // widths; the time-out is ignored.
    if (dev != &stubHandle || attached == nullptr) return -1;
    return attached->control(static_cast<std::uint8_t>(requesttype),
                             static_cast<std::uint8_t>(request), static_cast<std::uint16_t>(value),
                             static_cast<std::uint16_t>(index), bytes, size);
}
#endif

// Present in the real library, never called by the program.
int usb_get_string(usb_dev_handle*, int, int, char*, size_t) {
    return -1;
}
int usb_get_string_simple(usb_dev_handle*, int, char*, size_t) {
    return -1;
}
int usb_get_descriptor_by_endpoint(usb_dev_handle*, int, unsigned char, unsigned char, void*, int) {
    return -1;
}
int usb_get_descriptor(usb_dev_handle*, unsigned char, unsigned char, void*, int) {
    return -1;
}
int usb_bulk_write(usb_dev_handle*, int, const char*, int, int) {
    return -1;
}
int usb_bulk_read(usb_dev_handle*, int, char*, int, int) {
    return -1;
}
int usb_interrupt_write(usb_dev_handle*, int, const char*, int, int) {
    return -1;
}
int usb_interrupt_read(usb_dev_handle*, int, char*, int, int) {
    return -1;
}
int usb_set_configuration(usb_dev_handle*, int) {
    return -1;
}
int usb_claim_interface(usb_dev_handle*, int) {
    return -1;
}
int usb_release_interface(usb_dev_handle*, int) {
    return -1;
}
int usb_set_altinterface(usb_dev_handle*, int) {
    return -1;
}
int usb_resetep(usb_dev_handle*, unsigned int) {
    return -1;
}
int usb_clear_halt(usb_dev_handle*, unsigned int) {
    return -1;
}
int usb_reset(usb_dev_handle*) {
    return -1;
}

}  // extern "C"
