/*
 * Runs sessions against the standalone simulator server over a raw TCP socket resource.
 * SimServerProcess starts the SIMSERVER executable on port 0 and reads its first output line to
 * learn the resource name; its destructor kills the process and waits for it. Each case starts a
 * fresh server, opens TLiaisonOsc on that name, and checks the identification, the transport, the
 * flags and a read that times out.
 */
#include <gtest/gtest.h>

#include <QProcess>

#include "link/liaison.h"
#include "link/liaison_osc.h"
#include "link/visa_status.h"

namespace {

// The standalone simulator server in its own process, reached through the raw socket backend.
class SimServerProcess {
  public:
    explicit SimServerProcess(const QString& bench) {
        // Port 0 lets the server pick a free port, which is why the resource is read back from its
        // output.
        process_.start(SIMSERVER, {"--bench=" + bench, "--instrument=0", "--port=0"});
        // The server prints "<resource> on TCPIP0::127.0.0.1::<port>::SOCKET" once listening.
        if (!process_.waitForStarted(10000)) return;
        // It waits until a whole line is available, or gives up after 10 s without new output.
        while (!process_.canReadLine() && process_.waitForReadyRead(10000)) {
        }
        const QByteArray line = process_.readLine().trimmed();
        // The text from "TCPIP0::" to the end is kept and the leading resource label is dropped;
        // with no match, resource_ stays empty.
        const qsizetype at = line.indexOf("TCPIP0::");
        if (at >= 0) resource_ = QString::fromLatin1(line.mid(at));
    }
    ~SimServerProcess() {
        // The wait after the kill makes the process end before the next case starts another
        // server.
        process_.kill();
        process_.waitForFinished(10000);
    }
    const QString& resource() const { return resource_; }

  private:
    QProcess process_;
    QString resource_;
};

class SimServerTest : public ::testing::Test {
  protected:
    void SetUp() override { startLink(); }
    void TearDown() override { stopLink(); }
};

TEST_F(SimServerTest, SessionsThroughTheStandaloneServer) {
    const struct {
        const char* bench;
        const char* model;
        FamilleOsc flags;
    } cases[] = {
        {"dsox2002a", "DSO-X 2002A", {true, false, false}},
        {"dsox1102g", "DSOX1102G", {true, true, false}},
        {"dso1002a", "DSO1002A", {false, false, false}},
        {"ds1054z", "DS1054Z", {false, false, true}},
        {"33220a", "33220A", {false, false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bench);
        // Scoped to the iteration, so each bench gets its own server, which is killed when the
        // iteration ends.
        SimServerProcess server(c.bench);
        ASSERT_TRUE(server.resource().endsWith("::SOCKET")) << server.resource().toStdString();
        TLiaisonOsc osc(0x0957, 0x179B);
        osc.init(server.resource());
        ASSERT_TRUE(osc.getOpen()) << messageVisa.toStdString();
        EXPECT_TRUE(osc.identificateur.contains(c.model)) << osc.identificateur.toStdString();
        EXPECT_EQ(osc.usb, oVisaCom);
        EXPECT_EQ((FamilleOsc{osc.infiniVision, osc.BodeIntegre, osc.rigolDSZ}), c.flags);
        // A second exchange on the same socket, and an unanswered read that gives up.
        EXPECT_EQ(osc.getString("*IDN?"), osc.identificateur);
        QByteArray nothing;
        // With nothing asked, the read returns 0 with a time-out status, and the *OPC? that
        // follows shows the socket is still in step.
        EXPECT_EQ(osc.readString(nothing), 0);
        EXPECT_EQ(osc.reponseVisa, transport::kStatusTimeout);
        EXPECT_EQ(osc.getString("*OPC?"), "1");
    }
}

}  // namespace
