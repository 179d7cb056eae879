#include <gtest/gtest.h>

#include <memory>

#include "link/fake_bench.h"
#include "link/liaison.h"
#include "link/liaison_osc.h"
#include "link/scpi_framer.h"
#include "link/socket_server.h"
#include "link/tcpip_backend.h"
#include "link/usbtmc_fake.h"
#include "link/visa_status.h"

using link_test::ActiveBench;
using link_test::FakeBench;
using link_test::FakeInstrument;
using link_test::SocketServer;

namespace {

enum class Via { Sim, Tcpip, Usbtmc };

// The same sessions through the in-process simulated backend, a raw SCPI socket and the USBTMC
// framing (against a fake endpoint that checks every header).
class BackendTest : public ::testing::TestWithParam<Via> {
  protected:
    void SetUp() override {
        if (GetParam() == Via::Sim) {
            bench.list.push_back(
                {"USB0::0x0957::0x1796::SIM0001::0::INSTR", 0x0957, 0x1796, &scope, nullptr});
            active = std::make_unique<ActiveBench>(&bench);
            name = QString::fromLatin1(bench.list.front().resourceName);
        }
        startLink();
        if (GetParam() == Via::Tcpip) {
            server = std::make_unique<SocketServer>(&scope);
            name = QString::fromLatin1(server->resourceName());
        } else if (GetParam() == Via::Usbtmc) {
            name = "USB0::0x0957::0x1796::MY52160000::0::INSTR";
            usbLog->maxTransferData = 700;  // long answers span several transfers
            std::vector<std::unique_ptr<transport::VisaBackend>> backends;
            backends.push_back(
                std::make_unique<link_test::FakeUsbtmcBackend>(name, &scope, usbLog));
            gestionnaireVisa = std::make_unique<transport::ResourceManager>(std::move(backends));
        }
    }
    void TearDown() override {
        osc.setOpen(false);
        EXPECT_EQ(usbLog->violations, QStringList{});
        stopLink();
    }

    // Closes everything so the instrument can be looked at, and gives what it received.
    QList<QByteArray> received() {
        osc.setOpen(false);
        if (server) server->stop();
        QList<QByteArray> units;
        for (const QByteArray& m : scope.received) units << m.trimmed();
        return units;
    }

    FakeInstrument scope{"KEYSIGHT TECHNOLOGIES,DSOX1102G,CN57000000,01.20.2019061038"};
    FakeBench bench;
    std::unique_ptr<ActiveBench> active;
    std::unique_ptr<SocketServer> server;
    std::shared_ptr<link_test::UsbtmcLog> usbLog = std::make_shared<link_test::UsbtmcLog>();
    QString name;
    TLiaisonOsc osc{0x0957, 0x179B};
};

TEST_P(BackendTest, InitIdentifiesAndClassifies) {
    osc.init(name);
    ASSERT_TRUE(osc.getOpen()) << messageVisa.toStdString();
    EXPECT_EQ(osc.usb, oVisaCom);
    EXPECT_EQ(osc.identificateur, "KEYSIGHT TECHNOLOGIES,DSOX1102G,CN57000000,01.20.2019061038");
    EXPECT_TRUE(osc.infiniVision);
    EXPECT_TRUE(osc.BodeIntegre);
    EXPECT_FALSE(osc.rigolDSZ);
    EXPECT_EQ(received(), QList<QByteArray>{"*IDN?"});
}

TEST_P(BackendTest, SilentFirstIdentificationIsRetried) {
    scope.silentIdn = 1;
    osc.init(name);
    ASSERT_TRUE(osc.getOpen());
    EXPECT_TRUE(osc.identificateur.startsWith("KEYSIGHT"));
    EXPECT_EQ(received(), (QList<QByteArray>{"*IDN?", "*CLS", "*IDN?"}));
}

TEST_P(BackendTest, ChunksStatusesAndBlocksHoldingLineFeeds) {
    osc.init(name);
    ASSERT_TRUE(osc.getOpen());

    // A text answer longer than one read: the status tells when it ended.
    scope.answers[":WAV:DATA?"] = QByteArray(1500, '7') + '\n';
    EXPECT_EQ(osc.getString(":WAV:DATA?").size(), 1024);
    EXPECT_EQ(osc.reponseVisa, transport::kStatusMaxCount);
    QByteArray chunk;
    EXPECT_EQ(osc.readString(chunk), 1500 - 1024);
    EXPECT_EQ(osc.reponseVisa, transport::kStatusTermChar);

    // A binary block whose data hold line feeds is one answer, read whole by readWord.
    QByteArray data;
    for (int i = 0; i < 600; ++i) data += static_cast<char>(i % 256);
    const QByteArray block = "#800000600" + data + '\n';
    scope.answers[":WAV:DATA?"] = block;
    ASSERT_TRUE(osc.writeString(":WAV:DATA?"));
    QByteArray bytes(2000, '\0');
    int count = static_cast<int>(block.size());
    EXPECT_EQ(osc.readWord(count, bytes), transport::kStatusSuccess);
    ASSERT_EQ(count, block.size());
    EXPECT_EQ(bytes.left(count), block);

    // The same block through text reads: ends only after its data, on the final line feed.
    ASSERT_TRUE(osc.writeString(":WAV:DATA?"));
    QByteArray text;
    int reads = 0;
    do {
        osc.readString(chunk);
        text += chunk;
        ++reads;
    } while (osc.reponseVisa == transport::kStatusMaxCount && reads < 10);
    EXPECT_EQ(osc.reponseVisa, transport::kStatusTermChar);
    EXPECT_EQ(text, block.chopped(1));

    // Nothing asked, nothing comes: the read gives up after the time-out.
    EXPECT_EQ(osc.readString(chunk), 0);
    EXPECT_EQ(osc.reponseVisa, transport::kStatusTimeout);
    // The session still works afterwards.
    EXPECT_EQ(osc.getString("*IDN?").left(8), "KEYSIGHT");
}

INSTANTIATE_TEST_SUITE_P(Link, BackendTest, ::testing::Values(Via::Sim, Via::Tcpip),
                         [](const auto& info) { return info.param == Via::Sim ? "Sim" : "Tcpip"; });

TEST(SocketAddress, FromResourceName) {
    const struct {
        const char* name;
        const char* host;
        quint16 port;
    } cases[] = {
        {"TCPIP0::192.168.1.20::5025::SOCKET", "192.168.1.20", 5025},
        {"tcpip::scope.lab::5555::socket", "scope.lab", 5555},
        {"TCPIP0::host::0::SOCKET", nullptr, 0},
        {"TCPIP0::host::70000::SOCKET", nullptr, 0},
        {"TCPIP0::host::inst0::INSTR", nullptr, 0},
        {"USB0::0x0957::0x1796::X::INSTR", nullptr, 0},
    };
    for (const auto& c : cases) {
        const auto a = transport::SocketAddress::fromResourceName(c.name);
        ASSERT_EQ(a.has_value(), c.host != nullptr) << c.name;
        if (!a) continue;
        EXPECT_EQ(a->host, c.host);
        EXPECT_EQ(a->port, c.port);
    }
}

TEST(ScpiFramer, AnswerEnds) {
    const struct {
        QByteArray stream;
        QList<int> ends;  // positions of the bytes that end an answer
    } cases[] = {
        {"1.5\n2\n", {3, 5}},
        {"#15a\nb\nc\n", {8}},        // the block's 5 bytes hold a line feed
        {"#0ab\n", {4}},              // indefinite block: the line feed ends it
        {"#200\n", {4}},              // empty block
        {"#x\n#3001\n\n", {2, 9}},    // not a block; then a 1-byte block holding "\n"
        {"#9000000002\n\n\n", {13}},  // nine length digits
        {"abc#15\nxxxx\n", {6, 11}},  // '#' only opens a block at the start of an answer
    };
    for (const auto& c : cases) {
        transport::ScpiFramer framer;
        QList<int> ends;
        for (int i = 0; i < c.stream.size(); ++i) {
            if (framer.feed(c.stream[i])) ends << i;
        }
        EXPECT_EQ(ends, c.ends) << c.stream.toStdString();
    }
}

TEST(TcpipBackend, RefusedConnectionLeavesTheOpeningMessage) {
    startLink();
    // Bind a port and release it so that nothing listens there.
    quint16 port;
    {
        FakeInstrument nobody{"x"};
        SocketServer server(&nobody);
        port = server.port();
    }
    TLIBUSB session(0, 0);
    session.NomVisaCom = QStringLiteral("TCPIP0::127.0.0.1::%1::SOCKET").arg(port);
    session.setOpen(true);
    EXPECT_FALSE(session.getOpen());
    EXPECT_EQ(messageVisa, kMessageEchecOuverture);
    stopLink();
}

}  // namespace
