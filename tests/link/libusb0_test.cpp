/*
 * Tests that the libusb 0.1 transport is loaded from the library named by OSCILAB_LIBUSB0 when the
 * link starts, and how sessions behave over it. The fixture sets the variable just before
 * startLink. TearDown stops the link, unsets the variable and closes its own dlopen handle.
 * stubHook opens the same stub library path the transport loads, so the test hooks reach the
 * device list and counters the transport sees. The cases are a missing library, a library lacking
 * usb_control_msg, the system library, and full sessions over control transfers against a fake or
 * a simulated instrument.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "link/fake_bench.h"
#include "link/liaison.h"
#include "link/liaison_osc.h"
#include "link/libusb0_bus.h"
#include "sim/bench.h"

using link_test::FakeControlInstrument;

namespace {

using AttachFn = void (*)(sim::ControlInstrument*, unsigned short, unsigned short);
using CountFn = int (*)();
using CloseResultFn = void (*)(int);

// Starts the link layer with OSCILAB_LIBUSB0 naming a library, and puts things back after.
class LibUsb0Test : public ::testing::Test {
  protected:
    // The link is stopped first, so the transport is torn down while the variable and the stub
    // library are still in place; dlclose drops only the reference that stubHook took.
    void TearDown() override {
        stopLink();
        qunsetenv("OSCILAB_LIBUSB0");
        if (stub_ != nullptr) dlclose(stub_);
    }

    // The variable is set before startLink so that this start looks up the given library.
    void startWith(const char* library) {
        qputenv("OSCILAB_LIBUSB0", library);
        startLink();
    }

    // The same loaded copy of the stand-in as the transport's (dlopen counts references).
    template <typename F>
    F stubHook(const char* name) {
        // The library is opened lazily, once per test; RTLD_NOW resolves every symbol at load and
        // RTLD_LOCAL keeps them out of the global namespace.
        if (stub_ == nullptr) stub_ = dlopen(USB0_STUB, RTLD_NOW | RTLD_LOCAL);
        // dlsym yields null for an absent symbol, which the tests check before calling any hook.
        return reinterpret_cast<F>(dlsym(stub_, name));
    }

    // Null until the first stubHook call; TearDown closes it only if it was opened.
    void* stub_ = nullptr;
};

TEST_F(LibUsb0Test, MissingLibraryOffersNoTransport) {
    // The error starts non-empty, so the test shows that load empties it. A missing library gives
    // null with no error, which the system-library test below uses to tell an absent library from
    // an incomplete one.
    QString error = "x";
    EXPECT_EQ(transport::LibUsb0Bus::load("libusb-not-there.so.9", &error), nullptr);
    EXPECT_TRUE(error.isEmpty());

    startWith("libusb-not-there.so.9");
    EXPECT_EQ(controlBus(), nullptr);
    EXPECT_TRUE(messageVisa.isEmpty());
    // With no bus, opening a session fails and leaves the no-device message.
    TLIBUSB session(0x0957, 0x179B);
    session.setOpen(true);
    EXPECT_FALSE(session.getOpen());
    EXPECT_EQ(messageVisa, kMessageAucunAppareil);
}

TEST_F(LibUsb0Test, LibraryLackingAnEntryPointIsRefusedWithAMessage) {
    // The incomplete build of the stub lacks usb_control_msg, so the bus is refused and the
    // message names that entry point.
    startWith(USB0_STUB_INCOMPLETE);
    EXPECT_EQ(controlBus(), nullptr);
    EXPECT_TRUE(messageVisa.contains("usb_control_msg")) << messageVisa.toStdString();
    EXPECT_TRUE(messageVisa.contains("DSO3000"));
}

TEST_F(LibUsb0Test, SystemLibraryHasEveryEntryPointUsed) {
    QString error;
    auto bus = transport::LibUsb0Bus::load(transport::LibUsb0Bus::kDefaultLibrary, &error);
    // The test skips only when load failed silently; a non-empty error means the library exists
    // but is refused, and that fails.
    if (bus == nullptr && error.isEmpty()) GTEST_SKIP() << "libusb-0.1-4 is not installed";
    EXPECT_NE(bus, nullptr) << error.toStdString();
}

TEST_F(LibUsb0Test, ScanOpensTheMatchingDeviceAndTalksThroughControlTransfers) {
    FakeControlInstrument dso;
    dso.onCommand = [&dso](const QByteArray& command) {
        if (command == "*IDN?") dso.answer = "Agilent Technologies,DSO3062A,CN0,00.02\n";
        if (command == ":CHAN1:SCAL?") dso.answer = "1.000e+00\n";
    };
    auto attach = stubHook<AttachFn>("oscilab_usb0_stub_attach");
    auto openCount = stubHook<CountFn>("oscilab_usb0_stub_open_count");
    auto closeResult = stubHook<CloseResultFn>("oscilab_usb0_stub_close_result");
    ASSERT_TRUE(attach && openCount && closeResult);
    // attach runs before startWith, so the device list and counters are reset before the transport
    // scans.
    attach(&dso, 0x0957, 0x179B);
    startWith(USB0_STUB);
    ASSERT_NE(controlBus(), nullptr);

    TLiaisonOsc osc(0x0957, 0x179B);
    osc.init("");
    ASSERT_TRUE(osc.getOpen());
    EXPECT_EQ(osc.usb, oLibUSB);
    EXPECT_EQ(osc.identificateur, "Agilent Technologies,DSO3062A,CN0,00.02");
    // Exactly one open: the decoy device with the neighbouring product ID is skipped.
    EXPECT_EQ(openCount(), 1);
    EXPECT_EQ(osc.getString(":CHAN1:SCAL?"), "1.000e+00");

    // A device that refuses to close keeps the session open; the next close succeeds.
    closeResult(-5);
    // With -5 queued, usb_close fails without lowering the open count, so the session stays open.
    osc.setOpen(false);
    EXPECT_TRUE(osc.getOpen());
    closeResult(0);
    osc.setOpen(false);
    EXPECT_FALSE(osc.getOpen());
    EXPECT_EQ(openCount(), 0);

    // No device of that product: nothing opens and the VISA path reports it.
    TLIBUSB other(0x0957, 0x17A0);
    // 0x17A0 matches neither the attached product nor its decoy 0x179C, so no device opens.
    other.setOpen(true);
    EXPECT_FALSE(other.getOpen());
    EXPECT_EQ(messageVisa, kMessageAucunAppareil);
}

// The simulated DSO3062A served through the stand-in library, as a real one would be through
// libusb 0.1.
TEST_F(LibUsb0Test, SimulatedDso3062AThroughTheLibrary) {
    if (!sim::Bench::knownWords().contains("dso3062a")) GTEST_SKIP() << "not simulated yet";
    QString error;
    auto bench = sim::Bench::fromDescription("dso3062a", &error);
    ASSERT_NE(bench, nullptr) << error.toStdString();
    const auto resources = bench->resources();
    ASSERT_EQ(resources.size(), 1u);
    ASSERT_NE(resources[0].control, nullptr);
    auto attach = stubHook<AttachFn>("oscilab_usb0_stub_attach");
    ASSERT_NE(attach, nullptr);
    // The bench's own control instrument is attached under the bench's vendor and product IDs.
    attach(resources[0].control, resources[0].vendorId, resources[0].productId);
    startWith(USB0_STUB);

    TLiaisonOsc osc(resources[0].vendorId, resources[0].productId);
    osc.init("");
    ASSERT_TRUE(osc.getOpen());
    EXPECT_EQ(osc.usb, oLibUSB);
    EXPECT_TRUE(osc.identificateur.contains("DSO3062A")) << osc.identificateur.toStdString();
    // A second identification query must give the same text that init stored.
    EXPECT_EQ(osc.getString("*IDN?"), osc.identificateur);
    osc.flush();
    osc.setOpen(false);
    EXPECT_FALSE(osc.getOpen());
}

}  // namespace
