/*
 * These tests cover how scope sessions classify an instrument from its identification string, how
 * VISA resource names are matched and decoded, and how listing fills listeVisa. They also cover
 * how handed-in backends and control buses take precedence over the loaded ones. The tests share
 * global state (listeVisa, gestionnaireVisa, messageVisa and the active link), so each one that
 * starts a link calls stopLink when it ends. The simulated bench objects are created before the
 * link starts, because listing picks them up on startLink.
 */
#include <gtest/gtest.h>

#include "link/fake_bench.h"
#include "link/liaison.h"
#include "link/liaison_osc.h"
#include "link/resource_manager.h"

using link_test::ActiveBench;
using link_test::FakeBench;
using link_test::FakeInstrument;

namespace {

TEST(FamilleOsc, FlagsFromIdentification) {
    const struct {
        const char* idn;
        // The flags are given in the order infiniVision, BodeIntegre, rigolDSZ, as the checks
        // below compare them.
        FamilleOsc expected;
    } cases[] = {
        {"AGILENT TECHNOLOGIES,DSO-X 2002A,MY52160000,02.43.2018020635", {true, false, false}},
        {"KEYSIGHT TECHNOLOGIES,DSOX1102G,CN57000000,01.20.2019061038", {true, true, false}},
        {"Agilent Technologies,DSO1002A,CN50000000,00.04.02", {false, false, false}},
        {"RIGOL TECHNOLOGIES,DS1054Z,DS1ZA000000000,00.04.04.SP4", {false, false, true}},
        // An upper-case X anywhere, the serial number included, also marks InfiniiVision.
        {"RIGOL TECHNOLOGIES,DS1054Z,DS1ZX00000,00.04.04.SP4", {true, false, true}},
        {"RIGOL TECHNOLOGIES,DS1102E,DS1ET0000,00.04.01", {false, false, false}},
        {"Agilent Technologies,33220A,MY44000000,2.02-2.02-22-2", {false, false, false}},
        // "02G" without an X is not the built-in analysis.
        {"Acme,DSO1202G,CN0,1", {false, false, false}},
        {"", {false, false, false}},
    };
    for (const auto& c : cases) {
        const FamilleOsc f = FamilleOsc::depuisIdentification(c.idn);
        EXPECT_EQ(f.infiniVision, c.expected.infiniVision) << c.idn;
        EXPECT_EQ(f.BodeIntegre, c.expected.BodeIntegre) << c.idn;
        EXPECT_EQ(f.rigolDSZ, c.expected.rigolDSZ) << c.idn;
    }
}

// Matching ignores case. '?' needs exactly one character and '*' takes any run, so "USB" alone
// fails "USB?*".
TEST(ResourcePattern, VisaWildcards) {
    const struct {
        const char* pattern;
        const char* name;
        bool match;
    } cases[] = {
        {"USB?*", "USB0::0x0957::0x1796::SIM0001::0::INSTR", true},
        {"USB?*", "usb0::0x0957::0x1796::SIM0001::INSTR", true},
        {"USB?*", "USB", false},
        {"USB?*", "TCPIP0::localhost::5025::SOCKET", false},
        {"?*::SOCKET", "TCPIP0::localhost::5025::SOCKET", true},
        {"*INSTR", "USB0::1::2::3::INSTR", true},
        {"USB0::0x0957::*::INSTR", "USB0::0x1AB1::0x04CE::X::INSTR", false},
        {"", "", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(transport::matchesResourcePattern(c.pattern, c.name), c.match)
            << c.pattern << " / " << c.name;
    }
}

// The second and third fields are read as vendor and product codes, in hex with 0x or in decimal.
// Missing fields give 0, and an unreadable field makes decoding fail.
TEST(DecodeNomVisa, CodesFromTheNameFields) {
    const struct {
        const char* nom;
        bool ok;
        qint32 constructeur, appareil;
    } cases[] = {
        {"USB0::0x0957::0x1796::MY52160000::0::INSTR", true, 0x0957, 0x1796},
        {"USB0::0x1AB1::0x04CE", true, 0x1AB1, 0},
        {"USB0::0x1AB1", true, 0, 0},
        {"ASRL1", true, 0, 0},
        {"USB0::2391::6038::X::INSTR", true, 2391, 6038},
        {"USB0::0xZZ::0x1796::X::INSTR", false, 0, 0},
        {"USB0::0x0957::model::X::INSTR", false, 0x0957, 0},
    };
    for (const auto& c : cases) {
        TDataVisaCOM e;
        EXPECT_EQ(decodeNomVisa(c.nom, e), c.ok) << c.nom;
        // Nom takes the input name even when decoding fails.
        EXPECT_EQ(e.Nom, c.nom);
        if (!c.ok) continue;
        EXPECT_EQ(e.CodeConstructeur, c.constructeur) << c.nom;
        EXPECT_EQ(e.CodeAppareil, c.appareil) << c.nom;
    }
}

// A backend listing fixed names, for the listing rules alone.
class ListingBackend : public transport::VisaBackend {
  public:
    // It handles and opens nothing, so only the listing path is exercised.
    explicit ListingBackend(QStringList names) : names_(std::move(names)) {}
    QStringList resources() override { return names_; }
    bool handles(const QString&) override { return false; }
    std::unique_ptr<transport::VisaSession> open(const QString&, qint64) override {
        return nullptr;
    }

  private:
    QStringList names_;
};

// The stale entry must vanish, and the TCPIP name is skipped. Listing stops at the name with 0xQQ,
// so the fifth name is absent and only two entries remain.
TEST(ChercheAppareils, ListsUsbResourcesAndStopsAtAnUnreadableName) {
    std::vector<std::unique_ptr<transport::VisaBackend>> backends;
    backends.push_back(std::make_unique<ListingBackend>(QStringList{
        "USB0::0x0957::0x1796::A::0::INSTR", "TCPIP0::host::5025::SOCKET", "USB0::0x1AB1::0x04CE",
        "USB0::0xQQ::0x1::B::INSTR", "USB0::0x0957::0x0588::C::INSTR"}));
    listeVisa.push_back({"stale", 1, 1});
    gestionnaireVisa = std::make_unique<transport::ResourceManager>(std::move(backends));
    chercheAppareils();
    ASSERT_EQ(listeVisa.size(), 2u);
    EXPECT_EQ(listeVisa[0].Nom, "USB0::0x0957::0x1796::A::0::INSTR");
    EXPECT_EQ(listeVisa[1].CodeConstructeur, 0x1AB1);
    // Once the link is stopped, listing finds nothing and empties the list.
    stopLink();
    chercheAppareils();
    EXPECT_TRUE(listeVisa.empty());
}

TEST(HandedInTransports, TheBackendComesFirstAndTheControlBusReplacesTheLoadedOne) {
    const QString handed = QStringLiteral("USB0::0x0001::0x0002::HANDED::INSTR");
    // The handed-in backend is expected first in the listing, ahead of any other resource.
    registerBackend([&handed] { return std::make_unique<ListingBackend>(QStringList{handed}); });
    startLink();
    chercheAppareils();
    ASSERT_FALSE(listeVisa.empty());
    EXPECT_EQ(listeVisa.front().Nom, handed);
    // Removed, it is gone from the next manager.
    registerBackend({});
    startLink();
    chercheAppareils();
    for (const TDataVisaCOM& e : listeVisa) EXPECT_NE(e.Nom, handed);

    class NoDevice : public transport::ControlBus {
      public:
        std::unique_ptr<transport::ControlDevice> openFirst(std::uint16_t, std::uint16_t) override {
            return nullptr;
        }
    };
    setControlBus(std::make_unique<NoDevice>());
    transport::ControlBus* loaded = controlBus();
    ASSERT_NE(loaded, nullptr);
    // The bus lives on the stack, so it is unregistered below before it goes out of scope.
    NoDevice handedBus;
    registerControlBus(&handedBus);
    EXPECT_EQ(controlBus(), &handedBus);
    // Unregistering falls back to the bus set with setControlBus.
    registerControlBus(nullptr);
    EXPECT_EQ(controlBus(), loaded);
    stopLink();
}

// Each simulated model through init: identification, flags and transport kind.
class InitTest : public ::testing::Test {
  protected:
    void TearDown() override { stopLink(); }
};

TEST_F(InitTest, ClassifiesEachModel) {
    const struct {
        const char* idn;
        Tusb usb;
        FamilleOsc flags;
    } cases[] = {
        {"AGILENT TECHNOLOGIES,DSO-X 2002A,MY52160000,02.43.2018020635",
         oVisaCom,
         {true, false, false}},
        {"KEYSIGHT TECHNOLOGIES,DSOX1102G,CN57000000,01.20.2019061038",
         oVisaCom,
         {true, true, false}},
        {"Agilent Technologies,DSO1002A,CN50000000,00.04.02", oVisaCom, {false, false, false}},
        {"RIGOL TECHNOLOGIES,DS1054Z,DS1ZA000000000,00.04.04.SP4", oVisaCom, {false, false, true}},
        {"Agilent Technologies,33220A,MY44000000,2.02-2.02-22-2", oVisaCom, {false, false, false}},
        // Lower-case "rigol": re-labelled, and the flags stay as they were (all set here).
        {"rigol technologies,DS1102E,DS1EX0000,00.04.01", oRigol, {true, true, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.idn);
        FakeInstrument instrument{c.idn};
        FakeBench bench;
        bench.list.push_back(
            {"USB0::0x0957::0x1796::SIM0001::0::INSTR", 0x0957, 0x1796, &instrument, nullptr});
        ActiveBench active(&bench);
        startLink();
        chercheAppareils();
        ASSERT_EQ(listeVisa.size(), 1u);
        TLiaisonOsc osc(0x0957, 0x179B);
        // Every flag is preset to true, so a case whose flags init leaves untouched still shows as
        // all true.
        osc.infiniVision = osc.BodeIntegre = osc.rigolDSZ = true;
        osc.init(listeVisa[0].Nom);
        ASSERT_TRUE(osc.getOpen());
        EXPECT_EQ(osc.identificateur, c.idn);
        EXPECT_EQ(osc.usb, c.usb);
        EXPECT_EQ((FamilleOsc{osc.infiniVision, osc.BodeIntegre, osc.rigolDSZ}), c.flags);
    }
}

TEST_F(InitTest, FailedOpeningKeepsFlagsAndSilentInstrumentClearsThem) {
    FakeInstrument instrument{"AGILENT TECHNOLOGIES,DSO-X 2002A,MY1,1"};
    FakeBench bench;
    bench.list.push_back(
        {"USB0::0x0957::0x1796::SIM0001::0::INSTR", 0x0957, 0x1796, &instrument, nullptr});
    ActiveBench active(&bench);
    startLink();
    TLiaisonOsc osc(0x0957, 0x179B);
    osc.init("USB0::0x0957::0x1796::SIM0001::0::INSTR");
    ASSERT_TRUE(osc.infiniVision);
    osc.setOpen(false);

    // No resource with this serial is on the bench, so opening fails; the flags from the earlier
    // session are kept.
    osc.init("USB0::0x0957::0x1796::GONE::0::INSTR");
    EXPECT_FALSE(osc.getOpen());
    EXPECT_EQ(messageVisa, kMessageEchecOuverture);
    EXPECT_TRUE(osc.infiniVision);

    // Both the first identification query and its retry go unanswered, so the session opens with
    // an empty identifier and every flag cleared.
    instrument.silentIdn = 2;
    osc.init("USB0::0x0957::0x1796::SIM0001::0::INSTR");
    EXPECT_TRUE(osc.getOpen());
    EXPECT_TRUE(osc.identificateur.isEmpty());
    EXPECT_EQ((FamilleOsc{osc.infiniVision, osc.BodeIntegre, osc.rigolDSZ}), FamilleOsc{});
}

}  // namespace
