// The multimeter's remote control of the oscilloscope, family by family, against the simulated
// instruments: what each button sends, that the instrument takes it, and what the read-back
// then shows.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTimer>
#include <cmath>
#include <functional>

#include "fixtures/sim_scope.h"
#include "measure/reglages_oscillo.h"
#include "platform/clock.h"
#include "quantities/ladder.h"
#include "quantities/number_format.h"
#include "sim/scpi_instrument.h"

namespace {

using drivers_test::SimBench;

// The commands among what the scope received (queries left out).
QList<QByteArray> commandes(const QList<QByteArray>& recu) {
    // Any line containing a question mark counts as a query. Only lines free of '?' are kept, in
    // the order the scope received them.
    QList<QByteArray> out;
    for (const QByteArray& c : recu)
        if (!c.contains('?')) out.append(c);
    return out;
}

// Takes the error queue of the instrument in slot 0 and keeps only real errors. If no instrument
// sits in that slot, the result is an empty list, which the tests compare against an empty list.
QList<QByteArray> erreurs(SimBench& banc) {
    sim::ScpiInstrument* i = banc.bench().instrument(0);
    if (!i) return {};
    QList<QByteArray> out;
    // Entries beginning with "+0" or "0", the no-error code written with or without its sign, are
    // left out.
    for (const QByteArray& e : i->errorQueue())
        if (!e.startsWith("+0") && !e.startsWith("0")) out.append(e);
    return out;
}

// One panel action on one model. All three callbacks receive the settings read back before the
// action, so the expected commands come from the scope's actual state rather than from fixed
// numbers.
struct Cas {
    const char* nom;
    // nom and modele together name the generated test, and modele also picks the simulated scope.
    const char* modele;
    // The panel's action, given the settings read before it.
    std::function<void(ReglagesOscillo&, const EtatReglages&)> action;
    // What the scope must receive, computed from the settings read before.
    std::function<QList<QByteArray>(const EtatReglages&)> attendu;
    // What the read-back must show afterwards (may be empty).
    std::function<void(const EtatReglages& avant, const EtatReglages& apres)> verifie;
};

// Formats a value the same way as the commands sent to the scope, so expected command text can be
// compared byte for byte with what the scope received.
QByteArray n(double x) {
    return formatValeurSCPI(x);
}

// Builds the whole case table once, when the suite is instantiated; each entry becomes its own
// test.
std::vector<Cas> cas() {
    using E = EtatReglages;
    std::vector<Cas> v;
    // InfiniiVision: values computed and sent; the sweep at the trigger's root.
    v.push_back({"ReduireEchelle", "dsox2002a",
                 [](ReglagesOscillo& r, const E&) { r.echelleVoie(1, true); },
                 [](const E& e) {
                     // Reducing the channel scale sends the neighbour of the calibre read before,
                     // in the reducing direction. The read-back must then show a larger calibre.
                     return QList<QByteArray>{":CHAN1:SCAL " + n(pas125Voisin(true, e.calibre[1]))};
                 },
                 [](const E& a, const E& b) { EXPECT_GT(b.calibre[1], a.calibre[1]); }});
    // Expanding uses the other direction of the same neighbour function, and the read-back must
    // show a smaller calibre.
    v.push_back({"DilaterEchelle", "dsox2002a",
                 [](ReglagesOscillo& r, const E&) { r.echelleVoie(2, false); },
                 [](const E& e) {
                     return QList<QByteArray>{":CHAN2:SCAL " +
                                              n(pas125Voisin(false, e.calibre[2]))};
                 },
                 [](const E& a, const E& b) { EXPECT_LT(b.calibre[2], a.calibre[2]); }});
    // Same rule on the time axis: the action is handed the time base read before, and the expected
    // TIM:SCAL is its neighbour.
    v.push_back({"ReduireBaseDeTemps", "dsox2002a",
                 [](ReglagesOscillo& r, const E& e) { r.echelleTemps(true, e.baseDeTemps); },
                 [](const E& e) {
                     return QList<QByteArray>{":TIM:SCAL " + n(pas125Voisin(true, e.baseDeTemps))};
                 },
                 [](const E& a, const E& b) { EXPECT_GT(b.baseDeTemps, a.baseDeTemps); }});
    v.push_back({"MonterVoie", "dsox2002a",
                 [](ReglagesOscillo& r, const E&) { r.positionVoie(2, true); },
                 [](const E& e) {
                     // On InfiniiVision, raising the trace lowers the offset by a tenth of the
                     // channel's calibre. With offset 0 and 1 V/div the command carries -0.1, and
                     // the read-back must show a lower offset.
                     return QList<QByteArray>{":CHAN2:OFFS " + n(e.offset[2] - e.calibre[2] / 10)};
                 },
                 [](const E& a, const E& b) { EXPECT_LT(b.offset[2], a.offset[2]); }});
    // The position is counted from zero, not from the position read back: at 1 ms/div it is 1e-4
    // s. No read-back check follows.
    v.push_back(
        {"PositionT0",
         "dsox2002a",
         [](ReglagesOscillo& r, const E& e) { r.positionTemps(true, e.baseDeTemps); },
         [](const E& e) { return QList<QByteArray>{":TIM:POS " + n(0 + e.baseDeTemps / 10)}; },
         {}});
    v.push_back({"SourceVoie2", "dsox2002a", [](ReglagesOscillo& r, const E&) { r.source(1); },
                 [](const E&) { return QList<QByteArray>{":TRIG:EDGE:SOUR CHAN2"}; },
                 [](const E&, const E& b) { EXPECT_EQ(b.source, 1); }});
    // Source index 2 is the external input on this two-channel model and goes out as EXT.
    v.push_back({"SourceExterne", "dsox2002a", [](ReglagesOscillo& r, const E&) { r.source(2); },
                 [](const E&) { return QList<QByteArray>{":TRIG:EDGE:SOUR EXT"}; },
                 [](const E&, const E& b) { EXPECT_EQ(b.source, 2); }});
    // Mode 1 is sent as NORM at the trigger's root. The empty verifie means no read-back check.
    v.push_back({"ModeNormal",
                 "dsox2002a",
                 [](ReglagesOscillo& r, const E&) { r.mode(1); },
                 [](const E&) { return QList<QByteArray>{":TRIG:SWE NORM"}; },
                 {}});
    // Slope index 1 is the falling edge, sent as NEG.
    v.push_back({"PenteDescendante", "dsox2002a", [](ReglagesOscillo& r, const E&) { r.pente(1); },
                 [](const E&) { return QList<QByteArray>{":TRIG:EDGE:SLOP NEG"}; },
                 [](const E&, const E& b) { EXPECT_EQ(b.pente, 1); }});
    // The second argument of niveau is zero-based, so 1 takes channel 2's calibre, just as 0 takes
    // channel 1's in the DS1000Z case. The level moves from zero by a tenth of that calibre.
    v.push_back(
        {"Niveau",
         "dsox2002a",
         [](ReglagesOscillo& r, const E&) { r.niveau(true, 1); },
         [](const E& e) { return QList<QByteArray>{":TRIG:EDGE:LEV " + n(0 + e.calibre[2] / 10)}; },
         {}});
    // On InfiniiVision the mute action sends nothing.
    v.push_back({"Silencieux",
                 "dsox2002a",
                 [](ReglagesOscillo& r, const E&) { r.silencieux(); },
                 [](const E&) { return QList<QByteArray>{}; },
                 {}});

    // DS1000Z: no front-panel keys; its offset is added to the signal.
    v.push_back({"ReduireEchelle", "ds1054z",
                 [](ReglagesOscillo& r, const E&) { r.echelleVoie(1, true); },
                 [](const E& e) {
                     // The DS1000Z receives the same scale command as InfiniiVision.
                     return QList<QByteArray>{":CHAN1:SCAL " + n(pas125Voisin(true, e.calibre[1]))};
                 },
                 [](const E& a, const E& b) { EXPECT_GT(b.calibre[1], a.calibre[1]); }});
    v.push_back({"DilaterBaseDeTemps", "ds1054z",
                 [](ReglagesOscillo& r, const E& e) { r.echelleTemps(false, e.baseDeTemps); },
                 [](const E& e) {
                     return QList<QByteArray>{":TIM:SCAL " + n(pas125Voisin(false, e.baseDeTemps))};
                 },
                 [](const E& a, const E& b) { EXPECT_LT(b.baseDeTemps, a.baseDeTemps); }});
    v.push_back({"MonterVoie", "ds1054z",
                 [](ReglagesOscillo& r, const E&) { r.positionVoie(1, true); },
                 [](const E& e) {
                     // Here raising the trace raises the offset, the opposite sign from
                     // InfiniiVision: from 0 at 1 V/div the command carries +0.1.
                     return QList<QByteArray>{":CHAN1:OFFS " + n(e.offset[1] + e.calibre[1] / 10)};
                 },
                 [](const E& a, const E& b) { EXPECT_GT(b.offset[1], a.offset[1]); }});
    // With first argument false, the expected TIM:OFFS is minus a tenth of the time base, for
    // example -1e-4 at 1 ms/div.
    v.push_back(
        {"PositionT0",
         "ds1054z",
         [](ReglagesOscillo& r, const E& e) { r.positionTemps(false, e.baseDeTemps); },
         [](const E& e) { return QList<QByteArray>{":TIM:OFFS " + n(0 - e.baseDeTemps / 10)}; },
         {}});
    v.push_back({"ModeNormal",
                 "ds1054z",
                 [](ReglagesOscillo& r, const E&) { r.mode(1); },
                 [](const E&) { return QList<QByteArray>{":TRIG:SWE NORM"}; },
                 {}});
    v.push_back({"SourceVoie2", "ds1054z", [](ReglagesOscillo& r, const E&) { r.source(1); },
                 [](const E&) { return QList<QByteArray>{":TRIG:EDGE:SOUR CHAN2"}; },
                 [](const E&, const E& b) { EXPECT_EQ(b.source, 1); }});
    // No external input on the four-channel model: nothing is sent.
    v.push_back({"SourceExterne", "ds1054z", [](ReglagesOscillo& r, const E&) { r.source(2); },
                 [](const E&) { return QList<QByteArray>{}; },
                 [](const E& a, const E& b) { EXPECT_EQ(b.source, a.source); }});
    // niveau(false, 0) lowers the level from zero by a tenth of channel 1's calibre.
    v.push_back(
        {"Niveau",
         "ds1054z",
         [](ReglagesOscillo& r, const E&) { r.niveau(false, 0); },
         [](const E& e) { return QList<QByteArray>{":TRIG:EDGE:LEV " + n(0 - e.calibre[1] / 10)}; },
         {}});
    // No command is expected here either.
    v.push_back({"Silencieux",
                 "ds1054z",
                 [](ReglagesOscillo& r, const E&) { r.silencieux(); },
                 [](const E&) { return QList<QByteArray>{}; },
                 {}});

    // DSO1000: front-panel keys; the sweep belongs to the edge trigger.
    v.push_back({"ReduireEchelle",
                 "dso1002a",
                 [](ReglagesOscillo& r, const E&) { r.echelleVoie(2, true); },
                 [](const E&) { return QList<QByteArray>{":KEY:CH2_VOLT_DEC"}; },
                 {}});
    // On the DSO1000 each action is one key press. The expected list ignores the settings read
    // before, and no read-back is checked.
    v.push_back({"DilaterEchelle",
                 "dso1002a",
                 [](ReglagesOscillo& r, const E&) { r.echelleVoie(1, false); },
                 [](const E&) { return QList<QByteArray>{":KEY:CH1_VOLT_INC"}; },
                 {}});
    v.push_back({"ReduireBaseDeTemps",
                 "dso1002a",
                 [](ReglagesOscillo& r, const E& e) { r.echelleTemps(true, e.baseDeTemps); },
                 [](const E&) { return QList<QByteArray>{":KEY:TIME_DEC"}; },
                 {}});
    // Raising channel 1 is the position-increase key.
    v.push_back({"MonterVoie",
                 "dso1002a",
                 [](ReglagesOscillo& r, const E&) { r.positionVoie(1, true); },
                 [](const E&) { return QList<QByteArray>{":KEY:CH1_POS_INC"}; },
                 {}});
    // positionTemps(true) presses the time-position decrease key here.
    v.push_back({"PositionT0",
                 "dso1002a",
                 [](ReglagesOscillo& r, const E& e) { r.positionTemps(true, e.baseDeTemps); },
                 [](const E&) { return QList<QByteArray>{":KEY:TIME_POS_DEC"}; },
                 {}});
    v.push_back({"Niveau",
                 "dso1002a",
                 [](ReglagesOscillo& r, const E&) { r.niveau(true, 0); },
                 [](const E&) { return QList<QByteArray>{":KEY:TRIG_LEVEL_INC"}; },
                 {}});
    // On this family the sweep sits under the EDGE node.
    v.push_back({"ModeNormal",
                 "dso1002a",
                 [](ReglagesOscillo& r, const E&) { r.mode(1); },
                 [](const E&) { return QList<QByteArray>{":TRIG:EDGE:SWE NORM"}; },
                 {}});
    v.push_back({"SourceVoie2", "dso1002a", [](ReglagesOscillo& r, const E&) { r.source(1); },
                 [](const E&) { return QList<QByteArray>{":TRIG:EDGE:SOUR CHAN2"}; },
                 [](const E&, const E& b) { EXPECT_EQ(b.source, 1); }});
    v.push_back({"PenteDescendante", "dso1002a", [](ReglagesOscillo& r, const E&) { r.pente(1); },
                 [](const E&) { return QList<QByteArray>{":TRIG:EDGE:SLOP NEG"}; },
                 [](const E&, const E& b) { EXPECT_EQ(b.pente, 1); }});
    // The only mute case with an expected command: the beeper is switched off.
    v.push_back({"Silencieux",
                 "dso1002a",
                 [](ReglagesOscillo& r, const E&) { r.silencieux(); },
                 [](const E&) { return QList<QByteArray>{":BEEP:ENAB OFF"}; },
                 {}});

    // DSO3000: its own key names; the trigger has no EDGE node.
    v.push_back({"ReduireEchelle",
                 "dso3062a",
                 [](ReglagesOscillo& r, const E&) { r.echelleVoie(1, true); },
                 [](const E&) { return QList<QByteArray>{":KEY:CH1_SCALE_DEC"}; },
                 {}});
    // The DSO3000 uses its own key names: TIME_SCALE rather than TIME.
    v.push_back({"DilaterBaseDeTemps",
                 "dso3062a",
                 [](ReglagesOscillo& r, const E& e) { r.echelleTemps(false, e.baseDeTemps); },
                 [](const E&) { return QList<QByteArray>{":KEY:TIME_SCALE_INC"}; },
                 {}});
    // TRIG_LVL, not the DSO1000's TRIG_LEVEL.
    v.push_back({"Niveau",
                 "dso3062a",
                 [](ReglagesOscillo& r, const E&) { r.niveau(false, 0); },
                 [](const E&) { return QList<QByteArray>{":KEY:TRIG_LVL_DEC"}; },
                 {}});
    v.push_back({"ModeNormal",
                 "dso3062a",
                 [](ReglagesOscillo& r, const E&) { r.mode(1); },
                 [](const E&) { return QList<QByteArray>{":TRIG:SWE NORM"}; },
                 {}});
    // With no EDGE node, the source command sits directly under TRIG.
    v.push_back({"SourceVoie2", "dso3062a", [](ReglagesOscillo& r, const E&) { r.source(1); },
                 [](const E&) { return QList<QByteArray>{":TRIG:SOUR CHAN2"}; },
                 [](const E&, const E& b) { EXPECT_EQ(b.source, 1); }});
    return v;
}

// Has no state of its own; each case builds its own bench in the test body.
class CommandesPanneau : public ::testing::TestWithParam<Cas> {};

TEST_P(CommandesPanneau, ReachTheInstrumentWhichTakesThemAndTheReadBackShowsIt) {
    const Cas& c = GetParam();
    SimBench banc(QString::fromLatin1(c.modele) + ",33220a,rc-lowpass");
    banc.connectScope(0);
    ReglagesOscillo r(banc.agilent);
    // The first read-back waits as for 1 ms/div. Its result feeds every callback of the case and
    // must not report a stop.
    const EtatReglages avant = r.relit(1e-3);
    ASSERT_FALSE(avant.arrete);
    // Draining the recorded commands here leaves only what the action sends, so the read-back's
    // own traffic is ignored.
    banc.takeScopeCommands();
    c.action(r, avant);
    // Queries are filtered out, so the comparison covers only the commands the action sent.
    EXPECT_EQ(commandes(banc.takeScopeCommands()), c.attendu(avant));
    // An empty error queue shows the instrument accepted every command.
    EXPECT_EQ(erreurs(banc), QList<QByteArray>{});
    // The second read-back waits according to the time base read before the action.
    const EtatReglages apres = r.relit(avant.baseDeTemps);
    // Cases without a read-back check carry an empty function and are skipped.
    if (c.verifie) c.verifie(avant, apres);
    // Checked again so that the read-back's queries raised no error either.
    EXPECT_EQ(erreurs(banc), QList<QByteArray>{});
}

INSTANTIATE_TEST_SUITE_P(Familles, CommandesPanneau, ::testing::ValuesIn(cas()),
                         [](const ::testing::TestParamInfo<Cas>& i) {
                             // Joins model and case name with an underscore. Case names repeat
                             // only across models, so each generated name is unique.
                             return std::string(i.param.modele) + "_" + i.param.nom;
                         });

// The table expects 100 ms at 5 µs/div, 130 ms at 1 ms/div, and the same 1500 ms at both 50 ms/div
// and 1 s/div. A NaN base waits 400 ms, as at 10 ms/div.
TEST(ReglagesOscillo, WaitBeforeTheReadBackFollowsTheTimeBase) {
    const struct {
        double base;
        qint64 ms;
    } table[] = {{1e-3, 130},  {1e-2, 400}, {4e-2, 1300},
                 {5e-2, 1500}, {1.0, 1500}, {NAN, 400},  // unknown: as at 10 ms/div
                 {5e-6, 100}};
    // The base is printed on failure to show which row broke.
    for (const auto& t : table) EXPECT_EQ(ReglagesOscillo::attenteMs(t.base), t.ms) << t.base;
}

// At 1 s/div the wait is 1500 ms by the table above. The zero-delay timer fires only if the wait
// runs the event loop, and that timer sets the stop.
TEST(ReglagesOscillo, ReadBackWaitKeepsTheInterfaceAnsweringAndEndsOnStop) {
    SimBench banc("dsox2002a,rc-lowpass");
    banc.connectScope(0);
    ReglagesOscillo r(banc.agilent);
    int ticks = 0;
    // "Arrêter" pressed during the wait: the click waits in the event queue.
    QTimer::singleShot(0, [&] {
        ++ticks;
        banc.agilent.stop = true;
    });
    // Drained so that any command sent during the wait would show below.
    banc.takeScopeCommands();
    // 1.5 s of the program's time: the event loop runs, the stop ends the wait and no query
    // follows.
    const EtatReglages e = r.relit(1.0);
    // A positive count proves that events were processed during the wait.
    EXPECT_GT(ticks, 0);
    EXPECT_TRUE(e.arrete);
    // After the stop, not even a query reaches the scope.
    EXPECT_EQ(banc.takeScopeCommands(), QList<QByteArray>{});
}

// The scale buttons are disabled at the family's limit in the direction that would pass it,
// and only there.
TEST(ReglagesOscillo, ScaleButtonsStopAtTheFamilyLimits) {
    // Each row gives a model, a scale for channel 1, and whether reducing and expanding must be
    // allowed at that scale.
    const struct {
        const char* modele;
        double echelle;
        bool reduire;
        bool dilater;
    } table[] = {
        {"dsox2002a", 5.0, false, true}, {"dsox2002a", 2.0, true, true},
        {"dsox2002a", 2e-3, true, true},  // InfiniiVision goes down to 1 mV/div
        {"dso1002a", 5.0, true, true},    // the DSO1000 goes up to 10 V/div
        {"dso1002a", 10.0, false, true}, {"dso1002a", 2e-3, true, false},
        {"ds1054z", 10.0, false, true},
    };
    // Each row gets a fresh bench, so the rows do not affect one another.
    for (const auto& t : table) {
        SimBench banc(QString::fromLatin1(t.modele) + ",rc-lowpass");
        banc.connectScope(0);
        // The scale is set through the driver before the panel reads back, so relit sees it as
        // calibre[1].
        banc.agilent.ChanCommand("SCAL " + formatValeurSCPI(t.echelle), 1);
        ReglagesOscillo r(banc.agilent);
        const EtatReglages e = r.relit(1e-3);
        // ASSERT ends the test at the first scale a model refused, since the limit checks would
        // mean nothing.
        ASSERT_DOUBLE_EQ(e.calibre[1], t.echelle) << t.modele;
        // Reducing is off only at the top scale shown: 5 V/div on InfiniiVision and 10 V/div on
        // the other two models. Expanding is off only at the DSO1000's 2 mV/div.
        EXPECT_EQ(e.reduirePossible[1], t.reduire) << t.modele << " " << t.echelle;
        EXPECT_EQ(e.dilaterPossible[1], t.dilater) << t.modele << " " << t.echelle;
    }
}

}  // namespace
