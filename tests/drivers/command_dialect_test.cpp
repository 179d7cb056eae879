// What each family's oscilloscope and the generators receive for every command helper.
#include <gtest/gtest.h>

#include <QTimer>
#include <cmath>
#include <functional>

#include "fixtures/scripted_instrument.h"
#include "fixtures/sim_scope.h"
#include "sim/scpi_instrument.h"

namespace drivers_test {
namespace {

// Relabelled and Both have identification texts but no simulated model. Both is identified with
// the infiniVision and rigolDSZ flags set together.
enum class Family { Dso3000, Dso1000, InfiniiVision, RigolDSZ, Relabelled, Both };

// Used only to label failure messages.
const char* name(Family f) {
    switch (f) {
        case Family::Dso3000:
            return "DSO3000";
        case Family::Dso1000:
            return "DSO1000";
        case Family::InfiniiVision:
            return "InfiniiVision";
        case Family::RigolDSZ:
            return "DS1000Z";
        case Family::Relabelled:
            return "oRigol";
        case Family::Both:
            return "both flags";
    }
    return "";
}

// The "*IDN?" answer of each family's scripted scope, from which the driver picks its family.
QByteArray identification(Family f) {
    switch (f) {
        case Family::Dso3000:
            return "Agilent Technologies,DSO3062A,MY00000000,00.02.02\n";
        case Family::Dso1000:
            return "Agilent Technologies,DSO1002A,CN50000000,00.04.02\n";
        case Family::InfiniiVision:
            return "AGILENT TECHNOLOGIES,DSO-X 2002A,MY52160000,02.43.2018020635\n";
        case Family::RigolDSZ:
            return "RIGOL TECHNOLOGIES,DS1054Z,DS1ZA000000000,00.04.04.SP4\n";
        case Family::Relabelled:
            return "rigol technologies,DS1102E,DS1EB0000000,00.02.06\n";
        case Family::Both:
            return "RIGOL TECHNOLOGIES,DS1104Z,DS1ZX000000000,00.04.04\n";
    }
    return "";
}

// The simulated model of a family, where there is one.
const char* simulatedModel(Family f) {
    switch (f) {
        case Family::Dso3000:
            return "dso3062a";
        case Family::Dso1000:
            return "dso1002a";
        case Family::InfiniiVision:
            return "dsox2002a";
        case Family::RigolDSZ:
            return "ds1054z";
        default:
            // Returning null makes FamilyBench fall back to a scripted scope for Relabelled and
            // Both.
            return nullptr;
    }
}

// The oscilloscope of a family: its simulated model, or with `scripted` (and for the families
// no model covers) a scripted one to which a test adds the answers it needs through `scope`.
struct FamilyBench {
    // With a model and no request for a scripted scope, the simulated bench is connected and scope
    // and control stay null. Tests that call b.scope must therefore pass scripted = true.
    explicit FamilyBench(Family f, bool scripted = false) {
        if (!scripted && simulatedModel(f)) {
            sim = std::make_unique<SimBench>(QString::fromLatin1(simulatedModel(f)));
            sim->connectScope(0);
            return;
        }
        auto bench = std::make_unique<ScriptedBench>();
        // The Dso3000 family is reached through a control endpoint built from the driver's own
        // vendor and product constants, and every other family through a message-based instrument.
        // This is why only one of scope and control is ever set.
        if (f == Family::Dso3000) {
            control = bench->addControl(TAgilent::kVendorDso3000, TAgilent::kProductDso3000);
            control->answer("*IDN?", identification(f));
        } else {
            scope = bench->addMessage("USB0::0x0957::0x1796::SCRIPT1::0::INSTR");
            scope->answer("*IDN?", identification(f));
        }
        sim = std::make_unique<SimBench>(std::move(bench));
        sim->connectScope(0);
    }
    ScriptedInstrument* scope = nullptr;
    ScriptedControl* control = nullptr;
    std::unique_ptr<SimBench> sim;
};

// The four families that have a simulated model, in the same order as the columns of Case::sent
// below.
const Family kFamilies[] = {Family::Dso3000, Family::Dso1000, Family::InfiniiVision,
                            Family::RigolDSZ};

TEST(CommandDialect, FamiliesAreRecognised) {
    for (Family f : {Family::Dso3000, Family::Dso1000, Family::InfiniiVision, Family::RigolDSZ,
                     Family::Relabelled, Family::Both}) {
        FamilyBench b(f);
        const TAgilent& a = b.sim->agilent;
        // Dso3000 is expected on oLibUSB and Relabelled on oRigol; every other family goes through
        // oVisaCom.
        const Tusb expectedUsb =
            f == Family::Dso3000 ? oLibUSB : (f == Family::Relabelled ? oRigol : oVisaCom);
        EXPECT_EQ(a.usb, expectedUsb) << name(f);
        EXPECT_EQ(a.infiniVision, f == Family::InfiniiVision || f == Family::Both) << name(f);
        EXPECT_EQ(a.rigolDSZ, f == Family::RigolDSZ || f == Family::Both) << name(f);
    }
}

// For each helper, lists in order the exact texts each family receives, with an empty list meaning
// the helper sends nothing there. For example, TrigCommand keeps ":TRIG:LEV" on Dso3000 but
// inserts ":EDGE" elsewhere, while "SWE" gets ":EDGE" on Dso1000 only. setChanScaleEff(1, 1) must
// return 0.5 and send "5.000E-1", 20 gives 5.0 and 0.001 gives 0.01, and setTimeScale(0) sends
// nothing.
TEST(CommandDialect, HelpersSendTheFamilyText) {
    struct Case {
        const char* what;
        // Some calls also check the helper's return value inside the lambda, so a wrong scale
        // fails in that case.
        std::function<void(TAgilent&)> call;
        // DSO3000, DSO1000, InfiniiVision, DS1000Z
        QList<QByteArray> sent[4];
    } cases[] = {
        {"RootCommand",
         [](TAgilent& a) { a.RootCommand("RUN"); },
         {{":RUN"}, {":RUN"}, {":RUN"}, {":RUN"}}},
        {"KeyCommand",
         [](TAgilent& a) { a.KeyCommand("RUN"); },
         {{":KEY:RUN"}, {":KEY:RUN"}, {}, {}}},
        {"ChanCommand",
         [](TAgilent& a) { a.ChanCommand("DISP 1", 2); },
         {{":CHAN2:DISP 1"}, {":CHAN2:DISP 1"}, {":CHAN2:DISP 1"}, {":CHAN2:DISP 1"}}},
        {"TrigCommand",
         [](TAgilent& a) { a.TrigCommand("LEV 0.5"); },
         {{":TRIG:LEV 0.5"},
          {":TRIG:EDGE:LEV 0.5"},
          {":TRIG:EDGE:LEV 0.5"},
          {":TRIG:EDGE:LEV 0.5"}}},
        {"TrigCommand sweep",
         [](TAgilent& a) { a.TrigCommand("SWE NORM"); },
         {{":TRIG:SWE NORM"}, {":TRIG:EDGE:SWE NORM"}, {":TRIG:SWE NORM"}, {":TRIG:SWE NORM"}}},
        {"TrigCommand coupling",
         [](TAgilent& a) { a.TrigCommand("COUP DC"); },
         {{":TRIG:COUP DC"}, {":TRIG:EDGE:COUP DC"}, {":TRIG:EDGE:COUP DC"}, {":TRIG:COUP DC"}}},
        {"FreqAnalysisCommand",
         [](TAgilent& a) { a.FreqAnalysisCommand("ENAB 1"); },
         {{":FRAN:ENAB 1"}, {":FRAN:ENAB 1"}, {":FRAN:ENAB 1"}, {":FRAN:ENAB 1"}}},
        {"unLock",
         [](TAgilent& a) { a.unLock(); },
         {{":KEY:TrigFORCe"}, {":KEY:TrigFORCe"}, {":SYST:LOCK OFF"}, {":SYST:LOCK OFF"}}},
        {"getMeasure",
         [](TAgilent& a) { a.getMeasure("FREQ", 2); },
         {{":MEAS:FREQ? CHAN2"},
          {":MEAS:FREQ? CHAN2"},
          {":MEAS:FREQ? CHAN2"},
          {":MEAS:ITEM? FREQ,CHAN2"}}},
        {"getRMSAC",
         [](TAgilent& a) { a.getRMSAC(1); },
         {{":MEAS:VRMS? CHAN1", ":MEAS:VAV? CHAN1"},
          {":MEAS:VRMS? CHAN1", ":MEAS:VAV? CHAN1"},
          {":MEAS:VRMS? DISP,AC,CHAN1"},
          {":MEAS:ITEM? VRMS,CHAN1", ":MEAS:ITEM? VAVG,CHAN1"}}},
        {"phase",
         [](TAgilent& a) { a.phase(); },
         {{}, {":MEAS:PPHA?"}, {":MEAS:PHAS? CHAN1,CHAN2"}, {":MEAS:ITEM? RPH"}}},
        {"TimeMode", [](TAgilent& a) { a.TimeMode(); }, {{}, {}, {":TIM:MODE?"}, {":TIM:MODE?"}}},
        {"getVoieActive",
         [](TAgilent& a) { a.getVoieActive(2); },
         {{":CHAN2:DISP?"}, {":CHAN2:DISP?"}, {":CHAN2:DISP?"}, {":CHAN2:DISP?"}}},
        {"getCoeffWav",
         [](TAgilent& a) { a.getCoeffWav("XINC", 1); },
         {{":WAV:XINC?"}, {":WAV:XINC?"}, {":WAV:XINC?"}, {":WAV:XINC?"}}},
        {"setChanScaleEff 1 V",
         [](TAgilent& a) { EXPECT_EQ(a.setChanScaleEff(1, 1), 0.5); },
         {{":CHAN1:SCAL 5.000E-1"},
          {":CHAN1:SCAL 5.000E-1"},
          {":CHAN1:SCAL 5.000E-1"},
          {":CHAN1:SCAL 5.000E-1"}}},
        {"setChanScaleEff 20 V",
         [](TAgilent& a) { EXPECT_EQ(a.setChanScaleEff(20, 2), 5.0); },
         {{":CHAN2:SCAL 5.000"},
          {":CHAN2:SCAL 5.000"},
          {":CHAN2:SCAL 5.000"},
          {":CHAN2:SCAL 5.000"}}},
        {"setChanScaleEff 1 mV",
         [](TAgilent& a) { EXPECT_EQ(a.setChanScaleEff(0.001, 1), 0.01); },
         {{":CHAN1:SCAL 1.000E-2"},
          {":CHAN1:SCAL 1.000E-2"},
          {":CHAN1:SCAL 1.000E-2"},
          {":CHAN1:SCAL 1.000E-2"}}},
        {"setChanScaleCalibre",
         [](TAgilent& a) { EXPECT_DOUBLE_EQ(a.setChanScaleCalibre(0.03, 1), 0.05); },
         {{":CHAN1:SCAL 5.000E-2"},
          {":CHAN1:SCAL 5.000E-2"},
          {":CHAN1:SCAL 5.000E-2"},
          {":CHAN1:SCAL 5.000E-2"}}},
        {"setTimeScale",
         [](TAgilent& a) { a.setTimeScale(300); },
         {{":TIM:SCAL 1.000E-3"},
          {":TIM:SCAL 1.000E-3"},
          {":TIM:SCAL 1.000E-3"},
          {":TIM:SCAL 1.000E-3"}}},
        {"setTimeScale 0 Hz", [](TAgilent& a) { a.setTimeScale(0); }, {{}, {}, {}, {}}},
    };
    // One bench per family runs every case in turn, so each case starts from whatever state the
    // earlier cases left on the driver and model.
    for (int k = 0; k < 4; ++k) {
        FamilyBench b(kFamilies[k]);
        sim::ScpiInstrument* model = b.sim->bench().instrument(0);
        for (const Case& c : cases) {
            c.call(b.sim->agilent);
            // Taking the scope's commands after each call isolates that call's texts from those of
            // the previous case.
            EXPECT_EQ(b.sim->takeScopeCommands(), c.sent[k])
                << c.what << " on " << name(kFamilies[k]);
            // The simulated model, as strict as the real one, took every text (the analysis
            // exists on the G models only, which the program alone sends it to).
            if (QByteArray(c.what) != "FreqAnalysisCommand") {
                EXPECT_EQ(model->errorQueue(), QList<QByteArray>())
                    << c.what << " on " << name(kFamilies[k]);
            }
            // "*CLS" empties the model's error queue, so an error from one case cannot fail the
            // next case's check.
            model->receive("*CLS\n");
        }
    }
}

// A command is followed by "*OPC?" and a wait for it, while a query goes out alone. The last three
// received texts show both patterns.
TEST(CommandDialect, CommandsWaitForCompletionQueriesDoNot) {
    FamilyBench b(Family::InfiniiVision);
    b.sim->takeScopeCommands();
    b.sim->agilent.ChanCommand("DISP 1", 1);
    b.sim->agilent.getMeasure("FREQ", 1);
    EXPECT_EQ(b.sim->scopeReceived().mid(b.sim->scopeReceived().size() - 3),
              (QList<QByteArray>{":CHAN1:DISP 1", "*OPC?", ":MEAS:FREQ? CHAN1"}));
}

// On an oRigol session no helper exchanges anything: unLock and RootCommand send nothing, TimeMode
// returns tmMain and phase returns NaN.
TEST(CommandDialect, RelabelledSessionExchangesNothingAndNeverHangs) {
    FamilyBench b(Family::Relabelled);
    TAgilent& a = b.sim->agilent;
    b.sim->takeScopeCommands();
    a.unLock();
    a.RootCommand("RUN");
    EXPECT_EQ(a.TimeMode(), tmMain);
    EXPECT_TRUE(std::isnan(a.phase()));  // computed, and nothing was acquired
    EXPECT_TRUE(b.sim->takeScopeCommands().isEmpty());
}

// Uses a scripted scope so each answer can be replaced. The phase returned is the answer's
// opposite brought into ±180: 45 gives -45, 190 gives -190 and so 170, and -200 gives 200 and so
// -160. "9.9E+37" gives NaN.
TEST(CommandDialect, AnswersBecomeValues) {
    FamilyBench b(Family::InfiniiVision, true);
    TAgilent& a = b.sim->agilent;
    struct Case {
        QByteArray answer;
        double phase;
    } phases[] = {{"190\n", 170}, {"-200\n", -160}, {"+4.5E+01\n", -45}, {"9.9E+37\n", NAN}};
    for (const Case& c : phases) {
        b.scope->replace(":MEAS:PHAS? CHAN1,CHAN2", c.answer);
        if (std::isnan(c.phase))
            EXPECT_TRUE(std::isnan(a.phase())) << c.answer.constData();
        else
            EXPECT_DOUBLE_EQ(a.phase(), c.phase) << c.answer.constData();
    }
    struct Mode {
        QByteArray answer;
        TTimeMode mode;
    } modes[] = {{"XY\n", tmXY}, {"WIND\n", tmWindow}, {"ROLL\n", tmRoll}, {"MAIN\n", tmMain}};
    for (const Mode& m : modes) {
        b.scope->replace(":TIM:MODE?", m.answer);
        EXPECT_EQ(a.TimeMode(), m.mode) << m.answer.constData();
    }
    b.scope->replace(":MEAS:FREQ? CHAN1", "+1.00E+03\n");
    EXPECT_DOUBLE_EQ(a.getMeasure("FREQ", 1), 1000);
    // A measurement that gets no answer is missing, not 0.
    EXPECT_TRUE(std::isnan(a.getMeasure("VPP", 1)));
    // No RMS answer is scripted for channel 2, so the result is NaN rather than 0.
    EXPECT_TRUE(std::isnan(a.getRMSAC(2)));
    b.scope->answers.remove(":MEAS:PHAS? CHAN1,CHAN2");
    EXPECT_TRUE(std::isnan(a.phase()));
    b.scope->replace(":CHAN1:DISP?", "1\n");
    b.scope->replace(":CHAN2:DISP?", "0\n");
    EXPECT_TRUE(a.getVoieActive(1));
    EXPECT_FALSE(a.getVoieActive(2));
    // ":WAV:POIN?" has no scripted answer, so getInteger returns its default of 1000.
    EXPECT_EQ(a.getInteger(":WAV:POIN?", 1000), 1000);
    // Once the session is marked closed, getBool gives false even though ":CHAN1:DISP?" is
    // scripted to answer "1".
    a.setOpen(false);
    EXPECT_FALSE(a.getBool(":CHAN1:DISP?"));
}

// "*OPC?" always answers "0", so the wait after RootCommand never completes by itself. A
// zero-interval QTimer fires only while the event loop runs, so the wait must process events. It
// sets stop on its fifth tick, and RootCommand must then return.
TEST(CommandDialect, StopEndsAWaitThatNeverCompletes) {
    for (Family f : {Family::InfiniiVision, Family::Dso1000}) {
        FamilyBench b(f, true);
        TAgilent& a = b.sim->agilent;
        b.scope->replace("*OPC?", "0\n");
        int polls = 0;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (++polls == 5) a.stop = true;
        });
        timer.start(0);
        // stop is cleared before the command and must still be true afterwards, since RootCommand
        // ends the wait without resetting it.
        a.stop = false;
        // Clears are counted as a difference because connecting may already have cleared the
        // instrument.
        const int clearsBefore = b.sim->bench().clears(0);
        a.RootCommand("SINGLE");
        EXPECT_TRUE(a.stop);
        EXPECT_GE(polls, 5);
        EXPECT_EQ(b.sim->bench().clears(0) - clearsBefore, f == Family::InfiniiVision ? 1 : 0)
            << name(f);
        // A stopped InfiniiVision is cleared so that its late answer cannot answer the next
        // query; the others are not.
        b.scope->replace("*OPC?", "1\n");
        // With "*OPC?" restored to "1", the query must read "1" and not a stale "0" left over from
        // the stopped wait.
        EXPECT_EQ(a.getString("*OPC?"), "1") << name(f);
    }
}

// sinus(true) sends the full sequence: output off, load or impedance, offset, frequency,
// amplitude, function, output on. Both sends both dialects one after the other, and Dso1000 sends
// nothing. The amplitude is peak to peak: 1 Veff gives 2·√2·1 = 2.828.
TEST(GeneratorDialect, BuiltInGeneratorPerFamily) {
    struct Case {
        Family family;
        QList<QByteArray> sent;
    } cases[] = {
        {Family::InfiniiVision,
         {":WGEN:OUTP 0", ":WGEN:OUTP:LOAD ONEM", ":WGEN:VOLT:OFFS 0", ":WGEN:FREQ 1.000E+3",
          ":WGEN:VOLT 2.828", ":WGEN:FUNC SIN", ":WGEN:OUTP 1"}},
        {Family::RigolDSZ,
         {":OUTP 0", ":OUTP:IMP OMEG", ":VOLT:OFFS 0", ":FREQ 1.000E+3", ":VOLT 2.828", ":FUNC SIN",
          ":OUTP 1"}},
        {Family::Both,
         {":WGEN:OUTP 0", ":WGEN:OUTP:LOAD ONEM", ":WGEN:VOLT:OFFS 0", ":WGEN:FREQ 1.000E+3",
          ":WGEN:VOLT 2.828", ":WGEN:FUNC SIN", ":WGEN:OUTP 1", ":OUTP 0", ":OUTP:IMP OMEG",
          ":VOLT:OFFS 0", ":FREQ 1.000E+3", ":VOLT 2.828", ":FUNC SIN", ":OUTP 1"}},
        {Family::Dso1000, {}},
    };
    for (const Case& c : cases) {
        FamilyBench b(c.family);
        TAgilent& a = b.sim->agilent;
        // The settings are made before the commands are taken, so only what sinus sends is
        // compared.
        a.setVeff(1);
        a.setFrequence(1000);
        b.sim->takeScopeCommands();
        a.sinus(true);
        EXPECT_EQ(b.sim->takeScopeCommands(), c.sent) << name(c.family);
    }
    // sinus(false) leaves out the load and offset lines. 0.5 Veff gives 1.414 peak to peak, and 50
    // Hz is written "5.000E+1".
    FamilyBench b(Family::InfiniiVision);
    b.sim->agilent.setVeff(0.5);
    b.sim->agilent.setFrequence(50);
    b.sim->takeScopeCommands();
    b.sim->agilent.sinus(false);
    EXPECT_EQ(b.sim->takeScopeCommands(),
              (QList<QByteArray>{":WGEN:OUTP 0", ":WGEN:FREQ 5.000E+1", ":WGEN:VOLT 1.414",
                                 ":WGEN:FUNC SIN", ":WGEN:OUTP 1"}));
}

TEST(GeneratorDialect, SettingsAreClamped) {
    // TGBF starts at 5 Veff and 1000 Hz, and TAgilent starts at 0 Veff.
    TAgilent scope;
    TGBF gbf;
    EXPECT_EQ(gbf.Veff(), 5.0);
    EXPECT_EQ(gbf.frequence(), 1000.0);
    EXPECT_EQ(scope.Veff(), 0.0);
    struct Case {
        double request, gbf, scope;
    } veff[] = {{10, 7, 1.76}, {0.001, 0.02, 0.02}, {1.5, 1.5, 1.5}, {-3, 0.02, 0.02}};
    for (const Case& c : veff) {
        gbf.setVeff(c.request);
        scope.setVeff(c.request);
        EXPECT_EQ(gbf.Veff(), c.gbf) << c.request;
        EXPECT_EQ(scope.Veff(), c.scope) << c.request;
    }
    struct Freq {
        double request, stored;
    } freqs[] = {{0.5, 1}, {2e7, 1e7}, {440, 440}, {-5, 1}};
    for (const Freq& f : freqs) {
        gbf.setFrequence(f.request);
        scope.setFrequence(f.request);
        EXPECT_EQ(gbf.frequence(), f.stored) << f.request;
        EXPECT_EQ(scope.frequence(), f.stored) << f.request;
    }
    // NaN goes to the lower bound of each setting: 1 Hz and 0.02 Veff.
    gbf.setFrequence(NAN);
    gbf.setVeff(NAN);
    EXPECT_EQ(gbf.frequence(), 1);
    EXPECT_EQ(gbf.Veff(), 0.02);
}

// Connecting sends the identity query, the reset, the output and unit settings, and an APPL with
// the defaults of 1 kHz and 5 V. The later 2e7 request shows up clamped to 1.000E+7, and unLock
// sends ":SYST:KLOC OFF".
TEST(GeneratorDialect, ExternalGeneratorSequence) {
    SimBench sim("33220a");
    sim.connectGenerator(0);
    ASSERT_TRUE(sim.gbf.getOpen());
    QList<QByteArray> sent = sim.bench().received(0);
    // The "*OPC?" polls are removed so the check does not depend on how many times the driver
    // polls.
    sent.removeAll("*OPC?");
    EXPECT_EQ(sent, (QList<QByteArray>{"*IDN?", "*RST", "OUTP:LOAD INF", "OUTP:SYNC ON",
                                       "VOLT:UNIT VRMS", "APPL:SIN 1.000E+3, 5.000"}));
    sim.gbf.setFrequence(2e7);
    sim.gbf.setVeff(0.5);
    sim.bench().received(0).clear();
    sim.gbf.sinus(false);
    sim.gbf.unLock();
    sent = sim.bench().received(0);
    sent.removeAll("*OPC?");
    EXPECT_EQ(sent, (QList<QByteArray>{"APPL:SIN 1.000E+7, 5.000E-1", ":SYST:KLOC OFF"}));
}

TEST(GeneratorDialect, GeneratorThatNeverCompletesIsCleared) {
    auto bench = std::make_unique<ScriptedBench>();
    ScriptedInstrument* generator = bench->addMessage("USB0::0x0957::0x0407::SCRIPT2::0::INSTR");
    generator->answer("*IDN?", "Agilent Technologies,33220A,MY44000000,2.02-2.02-22-2\n");
    SimBench sim(std::move(bench));
    sim.connectGenerator(0);
    ASSERT_TRUE(sim.gbf.getOpen());
    // Eleven polls, then a clear.
    generator->replace("*OPC?", "0\n");
    sim.bench().received(0).clear();
    const int clearsBefore = sim.bench().clears(0);
    sim.gbf.sinus(false);
    // The APPL command comes first, then exactly TGBF::kOpcPolls "*OPC?" polls, then one clear of
    // the generator.
    const QList<QByteArray>& polled = sim.bench().received(0);
    EXPECT_EQ(polled.count("*OPC?"), TGBF::kOpcPolls);
    EXPECT_EQ(polled.front(), "APPL:SIN 1.000E+3, 5.000");
    EXPECT_EQ(sim.bench().clears(0) - clearsBefore, 1);
}

}  // namespace
}  // namespace drivers_test
