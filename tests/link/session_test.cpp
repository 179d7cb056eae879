/*
 * Tests the TLIBUSB session over the VISA path against a FakeBench that lists one fake instrument
 * under kName. SetUp registers the instrument, starts the link and runs chercheAppareils, so the
 * resource list is filled before any opening; TearDown stops the link. The tests cover opening (a
 * device clear, identification with one retry after *CLS, the message left by each failure),
 * reading (trailing line feeds, 1024-byte chunks, time-outs), writing for each transport kind, and
 * readWord's block reads and buffer bounds.
 */
#include <gtest/gtest.h>

#include <array>
#include <span>

#include "link/fake_bench.h"
#include "link/liaison.h"
#include "link/tlibusb.h"
#include "link/visa_status.h"

using link_test::ActiveBench;
using link_test::FakeBench;
using link_test::FakeInstrument;

namespace {

// The session is built with product 0x179B but opens this resource through NomVisaCom, so the
// name, not the IDs, picks the instrument.
constexpr char kName[] = "USB0::0x0957::0x1796::SIM0001::0::INSTR";

class SimSessionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The entry points at scope, so every exchange on kName is recorded in scope's fields.
        bench.list.push_back({kName, 0x0957, 0x1796, &scope, nullptr});
        startLink();
        chercheAppareils();
    }
    void TearDown() override { stopLink(); }

    // Opens the session on the scope and forgets what the opening exchanged.
    void openScope() {
        session.NomVisaCom = kName;
        session.setOpen(true);
        ASSERT_TRUE(session.getOpen());
        // Clearing the log lets each test see only its own commands, not the opening's *IDN?.
        scope.received.clear();
    }

    FakeInstrument scope{"AGILENT TECHNOLOGIES,DSO-X 2002A,MY52160000,02.43.2018020635"};
    FakeBench bench;
    // It is declared after bench, so it is built after the bench it points to and destroyed before
    // it.
    ActiveBench active{&bench};
    TLIBUSB session{0x0957, 0x179B};
};

TEST_F(SimSessionTest, OpeningClearsTheDeviceAndIdentifies) {
    // Stale output shows the device clear at opening: the clear count becomes 1 and the
    // identification is the real one, not "stale answer".
    scope.output = "stale answer\n";
    session.NomVisaCom = kName;
    session.setOpen(true);
    EXPECT_TRUE(session.getOpen());
    EXPECT_EQ(session.usb, oVisaCom);
    EXPECT_EQ(scope.clears, 1);
    EXPECT_EQ(session.identificateur,
              "AGILENT TECHNOLOGIES,DSO-X 2002A,MY52160000,02.43.2018020635");
    // The clear is not a message, so *IDN? is the only command received.
    EXPECT_EQ(scope.received, QList<QByteArray>{"*IDN?"});
    // Opening sets the I/O time-out to kIoTimeoutMs, and closing drops io to null.
    EXPECT_EQ(session.io->timeout(), TLIBUSB::kIoTimeoutMs);
    EXPECT_TRUE(messageVisa.isEmpty());

    session.setOpen(false);
    EXPECT_FALSE(session.getOpen());
    EXPECT_EQ(session.io, nullptr);
}

TEST_F(SimSessionTest, SilentFirstIdentificationIsRetriedAfterClearStatus) {
    // The first *IDN? gets no answer, so opening sends *CLS and asks again.
    scope.silentIdn = 1;
    session.NomVisaCom = kName;
    session.setOpen(true);
    EXPECT_EQ(scope.received, (QList<QByteArray>{"*IDN?", "*CLS", "*IDN?"}));
    EXPECT_TRUE(session.identificateur.startsWith("AGILENT TECHNOLOGIES,DSO-X 2002A"));
}

TEST_F(SimSessionTest, SilentInstrumentOpensWithEmptyIdentification) {
    // Both identification queries stay silent. Opening still succeeds, with an empty identifier
    // and a negative status after the same three commands.
    scope.silentIdn = 2;
    session.NomVisaCom = kName;
    session.setOpen(true);
    EXPECT_TRUE(session.getOpen());
    EXPECT_TRUE(session.identificateur.isEmpty());
    EXPECT_EQ(scope.received.size(), 3);
    EXPECT_LT(session.reponseVisa, 0);
}

TEST_F(SimSessionTest, OpeningAnOpenSessionKeepsIt) {
    openScope();
    // Opening an open session sends nothing and ignores the new name.
    session.NomVisaCom = "USB0::0x0957::0x1796::OTHER::0::INSTR";
    session.setOpen(true);
    EXPECT_TRUE(session.getOpen());
    EXPECT_TRUE(scope.received.isEmpty());
    EXPECT_TRUE(messageVisa.isEmpty());
}

TEST_F(SimSessionTest, OpeningFailuresLeaveTheirMessage) {
    struct Case {
        const char* what;
        QString name;
        bool emptyList;
        bool manager;
        QString message;
    };
    // Each row holds the name, whether the resource list stays empty, whether the resource manager
    // is kept, and the expected message. The last row shows that an empty name with no resource
    // reports no device even without a manager.
    const Case cases[] = {
        {"no name, no resource", "", true, true, kMessageAucunAppareil},
        {"no name, resources listed", "", false, true, kMessageEchecOuverture},
        {"unknown name", "USB0::0x1AB1::0x04CE::NOPE::0::INSTR", false, true,
         kMessageEchecOuverture},
        {"unplugged instrument", kName, false, true, kMessageEchecOuverture},
        {"no resource manager", kName, false, false, kMessageSansVisa},
        {"no manager, no name, no resource", "", true, false, kMessageAucunAppareil},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The link is restarted per case so the list, manager and message of the previous case do
        // not carry over.
        startLink();
        if (!c.emptyList) chercheAppareils();
        if (!c.manager) gestionnaireVisa.reset();
        // Only the unplugged case disconnects the scope.
        scope.plugged = QString(c.what) != "unplugged instrument";
        TLIBUSB s(0x0957, 0x179B);
        s.NomVisaCom = c.name;
        s.setOpen(true);
        EXPECT_FALSE(s.getOpen());
        EXPECT_FALSE(s.FVisa_open);
        EXPECT_EQ(messageVisa, c.message);
    }
    // The next opening starts with a clean message.
    scope.plugged = true;
    startLink();
    openScope();
    EXPECT_TRUE(messageVisa.isEmpty());
}

TEST_F(SimSessionTest, ReadStringDropsOneTrailingLineFeed) {
    openScope();
    const struct {
        QByteArray sent, read;
    } cases[] = {{"1.5E+3\n", "1.5E+3"}, {"two\n\n", "two\n"}, {"\n", ""}, {"bare", "bare"}};
    for (const auto& c : cases) {
        scope.answers["Q?"] = c.sent;
        EXPECT_EQ(session.getString("Q?"), c.read) << c.sent.toStdString();
        EXPECT_EQ(session.reponseVisa, transport::kStatusTermChar);
    }
}

TEST_F(SimSessionTest, LongAnswerComesIn1024CharacterChunks) {
    openScope();
    // The markers sit on each side of the 1024-byte boundary: the first chunk ends at index 1023
    // ('b') and the next chunk starts with 'c'. The third read gets 2500 - 2048 = 452 characters,
    // with the line feed dropped.
    QByteArray text(2500, 'a');
    text[1023] = 'b';
    text[1024] = 'c';
    scope.answers[":WAV:DATA?"] = text + '\n';
    QByteArray chunk;
    EXPECT_EQ(session.getString(":WAV:DATA?").size(), 1024);
    EXPECT_EQ(session.reponseVisa, transport::kStatusMaxCount);
    EXPECT_EQ(session.readString(chunk), 1024);
    EXPECT_EQ(chunk.front(), 'c');
    EXPECT_EQ(session.reponseVisa, transport::kStatusMaxCount);
    EXPECT_EQ(session.readString(chunk), 2500 - 2048);
    EXPECT_EQ(session.reponseVisa, transport::kStatusTermChar);
    // Nothing more: the read waits out its time-out and says so.
    EXPECT_EQ(session.readString(chunk), 0);
    EXPECT_EQ(session.reponseVisa, transport::kStatusTimeout);
}

TEST_F(SimSessionTest, WriteStringByTransportKind) {
    QByteArray ignored;
    // Before opening, writing fails, reading returns 0 and nothing reaches the scope.
    EXPECT_FALSE(session.writeString("*RST"));
    EXPECT_EQ(session.readString(ignored), 0);
    EXPECT_TRUE(scope.received.isEmpty());

    openScope();
    EXPECT_TRUE(session.writeString(":RUN"));
    EXPECT_EQ(scope.received, QList<QByteArray>{":RUN"});  // sent as it is, no terminator

    // With the transport kind set to oRigol, writeString reports success, yet nothing new reaches
    // the scope and the read returns 0 despite pending output.
    session.usb = oRigol;
    scope.output = "waiting\n";
    EXPECT_TRUE(session.writeString(":STOP"));
    EXPECT_EQ(session.readString(ignored), 0);
    EXPECT_EQ(scope.received.size(), 1);

    // Unplugged on the VISA path, the write fails and the status reports the lost connection.
    scope.plugged = false;
    session.usb = oVisaCom;
    EXPECT_FALSE(session.writeString(":RUN"));
    EXPECT_EQ(session.readString(ignored), 0);
    EXPECT_EQ(session.reponseVisa, transport::kStatusConnectionLost);
}

TEST_F(SimSessionTest, ReadWordReadsTheBlockAndDrainsWhatIsLeft) {
    openScope();
    // A definite-length block: "#8", eight digits giving length 4, the data "0123", then a line
    // feed, 15 bytes in all.
    QByteArray block = "#8000000040123\n";
    scope.answers[":WAV:DATA?"] = block;
    scope.answers["*OPC?"] = "1\n";

    // Exactly the block: the read ends with the answer.
    ASSERT_TRUE(session.writeString(":WAV:DATA?"));
    QByteArray buffer(64, '\0');
    int count = static_cast<int>(block.size());
    // count goes in as the bytes wanted and comes back as the bytes read; the status is success
    // when the whole answer fits.
    EXPECT_EQ(session.readWord(count, buffer), transport::kStatusSuccess);
    EXPECT_EQ(count, block.size());
    EXPECT_EQ(buffer.left(count), block);

    // Fewer bytes asked than sent: the rest is read and dropped so the next query is clean.
    ASSERT_TRUE(session.writeString(":WAV:DATA?"));
    count = 10;
    // Asking 10 of 15 bytes gives MaxCount, and the "*OPC?" answer that follows shows the other 5
    // bytes were drained.
    EXPECT_EQ(session.readWord(count, buffer), transport::kStatusMaxCount);
    EXPECT_EQ(count, 10);
    EXPECT_EQ(session.getString("*OPC?"), "1");

    // A count beyond the caller's buffer never writes past it.
    std::array<std::uint8_t, 8> guarded;
    guarded.fill('z');
    ASSERT_TRUE(session.writeString(":WAV:DATA?"));
    count = 1000;
    // count 1000 is clipped to the 5-byte span, so only "#8000" is written and bytes 5 to 7 keep
    // their 'z'.
    session.readWord(count, std::span(guarded).first(5));
    EXPECT_EQ(count, 5);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(guarded.data()), 8), "#8000zzz");

    session.setOpen(false);
    count = 10;
    // On a closed session the status is negative and count is set to 0.
    EXPECT_LT(session.readWord(count, buffer), 0);
    EXPECT_EQ(count, 0);
}

}  // namespace
