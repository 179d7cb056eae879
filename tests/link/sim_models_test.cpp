/*
 * Runs each simulated model through TLiaisonOsc::init and checks the identification, the transport
 * chosen and the three family flags. Each parameter gives a bench word. SetUp skips words the
 * simulator does not know and benches with no resource, then makes the bench active, starts the
 * link and lists resources. TearDown stops the link before it clears the active bench. A second
 * test makes the instrument silent for the first identification and checks that the VISA opening
 * recovers through its retry.
 */
#include <gtest/gtest.h>

#include <QTimer>

#include "link/liaison.h"
#include "link/liaison_osc.h"
#include "sim/bench.h"
#include "sim/scpi_instrument.h"
#include "simlink/simulated_link.h"

namespace {

// Every simulated model through init: what the drivers will see of it.
struct ModelCase {
    // The word builds the bench and also names the test instance.
    const char* word;
    const char* model;  // in the identification
    Tusb usb;
    // The flags are compared in the order infiniVision, BodeIntegre, rigolDSZ.
    FamilleOsc flags;
};

class SimModelTest : public ::testing::TestWithParam<ModelCase> {
  protected:
    void SetUp() override {
        if (!sim::Bench::knownWords().contains(GetParam().word))
            GTEST_SKIP() << "model not simulated yet";
        QString error;
        bench = sim::Bench::fromDescription(GetParam().word, &error);
        ASSERT_NE(bench, nullptr) << error.toStdString();
        if (bench->resources().empty()) GTEST_SKIP() << "model not simulated yet";
        // The bench is made active before startLink and chercheAppareils, so the listing sees its
        // resources.
        sim::setActiveBench(bench.get());
        startLink();
        chercheAppareils();
    }
    void TearDown() override {
        stopLink();
        sim::setActiveBench(nullptr);
    }

    // The name init gets: the listed resource, or none for the DSO3000 (no VISA driver).
    QString name() const { return listeVisa.empty() ? QString() : listeVisa.front().Nom; }

    // It is declared before bench, so it is built first and destroyed last.
    simlink::ScopedSimulatedBackend simulated;
    std::unique_ptr<sim::Bench> bench;
};

TEST_P(SimModelTest, IdentificationFlagsAndTransport) {
    const ModelCase& c = GetParam();
    TLiaisonOsc osc(0x0957, 0x179B);
    osc.init(name());
    ASSERT_TRUE(osc.getOpen()) << messageVisa.toStdString();
    EXPECT_TRUE(messageVisa.isEmpty());
    EXPECT_TRUE(osc.identificateur.contains(c.model)) << osc.identificateur.toStdString();
    EXPECT_TRUE(osc.identificateur.contains("SIM")) << osc.identificateur.toStdString();
    EXPECT_EQ(osc.usb, c.usb);
    EXPECT_EQ((FamilleOsc{osc.infiniVision, osc.BodeIntegre, osc.rigolDSZ}), c.flags);
    // The session answers beyond the identification.
    EXPECT_FALSE(osc.getString("*IDN?").isEmpty());
}

TEST_P(SimModelTest, UnansweredFirstIdentificationIsAskedAgainAfterClearStatus) {
    // Only VISA openings retry after *CLS, so the other transport kinds are skipped.
    if (GetParam().usb != oVisaCom) GTEST_SKIP() << "the retry belongs to VISA openings";
    sim::ScpiInstrument* model = bench->instrument(0);
    ASSERT_NE(model, nullptr);
    // Silent for the first question; the instrument recovers during the pause after *CLS,
    // which lets pending events run.
    model->faults().silent = true;
    // The zero-delay timer cannot fire until events are processed, so the first *IDN? goes
    // unanswered and only the retry is answered.
    QTimer::singleShot(0, [model] { model->faults().silent = false; });
    TLiaisonOsc osc(0x0957, 0x179B);
    osc.init(name());
    ASSERT_TRUE(osc.getOpen());
    EXPECT_TRUE(osc.identificateur.contains(GetParam().model));
    EXPECT_EQ(osc.usb, GetParam().usb);
}

// Each instance is named after its bench word.
INSTANTIATE_TEST_SUITE_P(
    Link, SimModelTest,
    ::testing::Values(ModelCase{"dsox2002a", "DSO-X 2002A", oVisaCom, {true, false, false}},
                      ModelCase{"dsox1102g", "DSOX1102G", oVisaCom, {true, true, false}},
                      ModelCase{"dso1002a", "DSO1002A", oVisaCom, {false, false, false}},
                      ModelCase{"ds1054z", "DS1054Z", oVisaCom, {false, false, true}},
                      ModelCase{"33220a", "33220A", oVisaCom, {false, false, false}},
                      ModelCase{"dso3062a", "DSO3062A", oLibUSB, {false, false, false}}),
    [](const auto& info) { return std::string(info.param.word); });

}  // namespace
