/*
 * Tests UsbtmcSession against FakeUsbtmc, a fake device behind the bulk and control endpoints that
 * records each broken framing rule in a shared UsbtmcLog. TearDown fails any test that left a
 * violation. session() builds a new session over a fresh FakeUsbtmc that shares the fixture's
 * instrument and log, with a 5000 ms time-out; tests change log fields first to set the device's
 * behaviour. The tests cover write chunking and tags, reads across transfers and read limits,
 * faulty answers, a vendor block-length quirk, device clear, and parsing and writing USB resource
 * names.
 */
#include <gtest/gtest.h>

#include "link/fake_bench.h"
#include "link/usbtmc_backend.h"
#include "link/usbtmc_fake.h"
#include "link/usbtmc_session.h"
#include "link/visa_status.h"

using link_test::FakeInstrument;
using link_test::FakeUsbtmc;
using link_test::UsbtmcLog;
using transport::UsbtmcSession;

namespace {

class UsbtmcTest : public ::testing::Test {
  protected:
    // Checking at teardown makes every test also prove that the host kept the framing rules.
    void TearDown() override { EXPECT_EQ(log->violations, QStringList{}); }

    std::unique_ptr<UsbtmcSession> session(transport::UsbtmcQuirks quirks = {}) {
        auto s = std::make_unique<UsbtmcSession>(std::make_unique<FakeUsbtmc>(&scope, log), quirks);
        s->setTimeout(5000);
        return s;
    }

    FakeInstrument scope{"RIGOL TECHNOLOGIES,DS1054Z,DS1ZA000000000,00.04.04.SP4"};
    // It is shared, so the log stays readable after the session and its fake endpoint are gone.
    std::shared_ptr<UsbtmcLog> log = std::make_shared<UsbtmcLog>();
};

TEST_F(UsbtmcTest, CommandsAreFramedPaddedAndEndedOnTheLastChunk) {
    auto s = session();
    // write returns the message length; 4 bytes fit in one chunk.
    EXPECT_EQ(s->write(":RUN"), 4);
    EXPECT_EQ(log->outChunks, 1);
    EXPECT_EQ(scope.received, QList<QByteArray>{":RUN"});

    // Longer than one transfer: several chunks, one message, end-of-message on the last only.
    QByteArray big = ":SYST:SET " + QByteArray(2 * UsbtmcSession::kOutChunk + 5, 'k');
    EXPECT_EQ(s->write(big), big.size());
    EXPECT_EQ(log->outChunks, 4);
    ASSERT_EQ(scope.received.size(), 2);
    EXPECT_EQ(scope.received[1], big);
}

TEST_F(UsbtmcTest, TagsRunFromOneTo255AndNeverZero) {
    auto s = session();
    // 300 writes: tags count 1 to 255, then wrap to 1, so index 254 holds 255 and index 255 holds
    // 1.
    for (int i = 0; i < 300; ++i) ASSERT_EQ(s->write("*CLS"), 4);
    EXPECT_EQ(log->outTags.front(), 1);
    EXPECT_EQ(log->outTags[254], 255);
    EXPECT_EQ(log->outTags[255], 1);
    EXPECT_FALSE(log->outTags.contains(0));
}

TEST_F(UsbtmcTest, AnswersAcrossTransfersAndReadLimits) {
    scope.answers[":WAV:DATA?"] = QByteArray(1500, 'd') + '\n';
    const struct {
        int maxTransferData, packetSize;
        bool zlp;
    } devices[] = {{0, 512, true}, {100, 64, false}, {52, 64, false}, {500, 64, true}};
    for (const auto& d : devices) {
        SCOPED_TRACE(d.maxTransferData);
        log->maxTransferData = d.maxTransferData;
        log->packetSize = d.packetSize;
        log->sendsZlp = d.zlp;
        log->hangs = 0;
        auto s = session();
        ASSERT_EQ(s->write(":WAV:DATA?"), 10);
        QByteArray out;
        // The answer is 1501 bytes. The first read is capped at 1024 (MaxCount); the second gets
        // the other 477, 476 'd' plus the line feed, which readText keeps.
        EXPECT_EQ(s->readText(1024, out), transport::kStatusMaxCount);
        EXPECT_EQ(out.size(), 1024);
        EXPECT_EQ(s->readText(1024, out), transport::kStatusTermChar);
        EXPECT_EQ(out, QByteArray(476, 'd') + '\n');
        // Every transfer was read in exact lengths: no wait for a short packet.
        EXPECT_EQ(log->hangs, 0);
        // The session is in step for the next query (a stale zero-length packet is skipped).
        ASSERT_EQ(s->write("*IDN?"), 5);
        EXPECT_EQ(s->readText(1024, out), transport::kStatusTermChar);
        EXPECT_TRUE(out.startsWith("RIGOL"));
    }
}

TEST_F(UsbtmcTest, FaultyAnswersFailWithoutOverrunOrHang) {
    const struct {
        const char* what;
        void (*set)(UsbtmcLog&);
        std::int32_t status;
        QByteArray kept;
    } cases[] = {
        {"wrong bTag", [](UsbtmcLog& l) { l.wrongTag = true; }, transport::kStatusIoError, ""},
        {"longer than asked", [](UsbtmcLog& l) { l.extraSize = UsbtmcSession::kMaxTransfer; },
         transport::kStatusIoError, ""},
        // A short packet ends the transfer early: what came is kept.
        {"data stop short", [](UsbtmcLog& l) { l.dropAfter = 600; }, transport::kStatusIoError,
         QByteArray(600, 'e')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        *log = UsbtmcLog{};
        log->packetSize = 64;
        c.set(*log);
        scope.answers["Q?"] = QByteArray(1000, 'e') + '\n';
        auto s = session();
        ASSERT_EQ(s->write("Q?"), 2);
        QByteArray out;
        // Every fault ends the read with an I/O error, never beyond the 4096 bytes asked.
        EXPECT_EQ(s->readBytes(4096, out), c.status);
        EXPECT_EQ(out, c.kept);
        EXPECT_LE(out.size(), 4096);
        // The failed read aborted the rest of the transfer: the next query is in step.
        EXPECT_EQ(log->abortsIn, 1);
        *log = UsbtmcLog{};
        log->packetSize = 64;
        ASSERT_EQ(s->write("*IDN?"), 5);
        EXPECT_EQ(s->readText(1024, out), transport::kStatusTermChar);
        EXPECT_TRUE(out.startsWith("RIGOL"));
    }
    // Nothing asked: the read gives up after its time-out.
    *log = UsbtmcLog{};
    auto s = session();
    QByteArray out;
    // No query was written, so the read waits out the session's 5000 ms and returns nothing.
    EXPECT_EQ(s->readText(1024, out), transport::kStatusTimeout);
    EXPECT_TRUE(out.isEmpty());
}

TEST_F(UsbtmcTest, RigolBlockLengthWinsOverAShortTransferSize) {
    QByteArray data;
    // The bytes vary and include a zero and, at i = 38, a line feed, so a reader that stopped at a
    // line feed would cut the block short.
    for (int i = 0; i < 1200; ++i) data += char(i * 7);
    // The header "#9" gives nine length digits, 000001200, so the block is 11 + 1200 + 1 = 1212
    // bytes.
    const QByteArray block = "#9000001200" + data + '\n';
    scope.answers[":WAV:DATA?"] = block;
    log->packetSize = 64;
    log->sendsZlp = false;
    // Each announced TransferSize falls 700 bytes short while the data keep coming.
    log->blockSizeShort = 700;

    // With the quirks for IDs 0x1AB1/0x04CE, the session reads up to the length in the block
    // header instead of stopping at the short TransferSize.
    auto s = session(transport::UsbtmcQuirks::forDevice(0x1AB1, 0x04CE));
    ASSERT_EQ(s->write(":WAV:DATA?"), 10);
    QByteArray out;
    // 100 bytes more than the block are asked for; the read still succeeds with exactly the block
    // and without waiting for a short packet.
    EXPECT_EQ(s->readBytes(block.size() + 100, out), transport::kStatusSuccess);
    EXPECT_EQ(out, block);
    EXPECT_EQ(log->hangs, 0);
    ASSERT_EQ(s->write("*IDN?"), 5);
    EXPECT_EQ(s->readText(1024, out), transport::kStatusTermChar);
    EXPECT_TRUE(out.startsWith("RIGOL"));
}

TEST_F(UsbtmcTest, DeviceClearPollsWhilePendingThenClearsTheHalt) {
    auto s = session();
    scope.output = "stale\n";
    // Two PENDING answers and then success make three polls, followed by one halt cleared and one
    // clear of the instrument.
    log->pendingClearPolls = 2;
    EXPECT_TRUE(s->clear());
    EXPECT_EQ(log->clearPolls, 3);
    EXPECT_EQ(log->haltsCleared, 1);
    EXPECT_EQ(scope.clears, 1);

    // A device that never finishes clearing: the wait ends with the time-out.
    log->pendingClearPolls = 1 << 30;
    EXPECT_FALSE(s->clear());

    log->pendingClearPolls = 0;
    // An initiate status other than the default 0x01 makes clear fail.
    log->initiateClearStatus = 0x80;
    EXPECT_FALSE(s->clear());
}

// Decimal and lowercase forms parse: 2391 is 0x0957 and 6038 is 0x1796. A missing interface number
// gives -1. A vendor beyond 16 bits, a missing serial or a non-USB resource is rejected.
TEST(UsbResourceName, ParseAndWrite) {
    const struct {
        const char* name;
        bool ok;
        std::uint16_t vendor, product;
        const char* serial;
        int interfaceNumber;
    } cases[] = {
        {"USB0::0x0957::0x1796::MY52160000::0::INSTR", true, 0x0957, 0x1796, "MY52160000", 0},
        {"USB::0x1AB1::0x04CE::DS1ZA000000000::INSTR", true, 0x1AB1, 0x04CE, "DS1ZA000000000", -1},
        {"usb0::2391::6038::X::1::instr", true, 0x0957, 0x1796, "X", 1},
        {"USB0::0x10000::0x1796::X::INSTR", false, 0, 0, "", 0},
        {"USB0::0x0957::0x1796::INSTR", false, 0, 0, "", 0},
        {"TCPIP0::h::5025::SOCKET", false, 0, 0, "", 0},
    };
    for (const auto& c : cases) {
        const auto r = transport::UsbResourceName::parse(c.name);
        ASSERT_EQ(r.has_value(), c.ok) << c.name;
        if (!r) continue;
        EXPECT_EQ(r->vendorId, c.vendor);
        EXPECT_EQ(r->productId, c.product);
        EXPECT_EQ(r->serial, c.serial);
        EXPECT_EQ(r->interfaceNumber, c.interfaceNumber);
    }
    // text always writes "USB0" and four-digit uppercase hex, so 0x4CE becomes 0x04CE.
    EXPECT_EQ((transport::UsbResourceName{0x1AB1, 0x4CE, "DS1Z", 0}.text()),
              "USB0::0x1AB1::0x04CE::DS1Z::0::INSTR");
}

}  // namespace
