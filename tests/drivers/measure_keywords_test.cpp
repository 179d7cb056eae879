// The measurement keywords of the program's quantity tables, asked of every family's simulated
// model through the driver: each family gets a spelling its guide defines.
#include <gtest/gtest.h>

#include <cmath>

#include "drivers/mots_cles_mesure.h"
#include "fixtures/sim_scope.h"
#include "measure/voie.h"

namespace drivers_test {
namespace {

TEST(MeasureKeywords, SpellingOfEachFamily) {
    struct {
        const char* tableau;
        CodeFamily famille;
        const char* attendu;
    } cas[] = {
        {"PDUT", CodeFamily::InfiniiVision, "DUTY"}, {"NDUT", CodeFamily::InfiniiVision, "NDUT"},
        {"VAV", CodeFamily::InfiniiVision, "VAV"},   {"RIS", CodeFamily::InfiniiVision, "RIS"},
        {"VAV", CodeFamily::RigolDS1000Z, "VAVG"},   {"RIS", CodeFamily::RigolDS1000Z, "RTIM"},
        {"FALL", CodeFamily::RigolDS1000Z, "FTIM"},  {"PDUT", CodeFamily::RigolDS1000Z, "PDUT"},
        {"VAV", CodeFamily::Classic, "VAV"},         {"PDUT", CodeFamily::Classic, "PDUT"},
        {"FREQ", CodeFamily::RigolDS1000Z, "FREQ"},
    };
    for (const auto& c : cas)
        EXPECT_EQ(motCleMesure(c.tableau, c.famille), QByteArray(c.attendu))
            << c.tableau << " " << static_cast<int>(c.famille);
}

// Every keyword of both tables on every family: the instrument's error queue stays empty (a
// refused header leaves -113 "Undefined header" there).
TEST(MeasureKeywords, EveryTableKeywordIsAcceptedByEveryFamily) {
    QList<QByteArray> mots;
    for (const TvoieAgilent& g : listeGrandeurs) mots << g.Command;
    // The phase quantity of the multimeter is read with the driver's phase, not by keyword.
    for (std::size_t i : {0u, 1u, 2u}) mots << voiesMultDefaut[i].Command;
    for (const char* model : {"dsox2002a", "dsox1102g", "dso1002a", "ds1054z", "dso3062a"}) {
        SimBench sim(QString::fromLatin1(model) + ",33220a,rc-lowpass");
        sim.connectScope(0);
        sim.connectGenerator(1);
        TAgilent& a = sim.agilent;
        sim.gbf.setFrequence(1000);
        sim.gbf.setVeff(1);
        sim.gbf.sinus(false);
        a.setChanScaleCalibre(0.5, 1);
        a.setTimeScale(1000);
        ASSERT_EQ(a.getString(":SYST:ERR?").left(2), QByteArray("+0")) << model;
        for (const QByteArray& mot : mots) {
            a.getMeasure(mot, 1);
            const QByteArray erreur = a.getString(":SYST:ERR?");
            EXPECT_TRUE(erreur.startsWith("+0") || erreur.startsWith("0,"))
                << model << " " << mot.constData() << ": " << erreur.constData();
        }
        EXPECT_NEAR(a.getMeasure("FREQ", 1), 1000, 10) << model;
    }
}

}  // namespace
}  // namespace drivers_test
