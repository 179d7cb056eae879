// Each simulated model takes exactly the texts its real instrument takes: the guide's long and
// short forms and optional nodes, and refuses with the instrument's error what the instrument
// refuses.
#include <gtest/gtest.h>

#include "sim/bench.h"
#include "sim/physics.h"
#include "sim/scpi_instrument.h"
#include "sim_session.h"

namespace {

using simtest::makeBench;
using simtest::query;
using simtest::send;

// One row of the table holds the bench description given to makeBench, naming a single model, and
// the whole text sent as one message.
struct Case {
    const char* model;
    const char* text;
    // 0: taken (a query answers, a command leaves no error); otherwise the error code that
    // the refusal leaves in the queue (a refused query answers nothing).
    int error;
};

// Rows are grouped by model family, and a text one family accepts may be refused by another. The
// codes expected are -113 for a header the model lacks, -114 for a suffix beyond its inputs or
// outputs, -224 for a parameter value it does not take, and -241 for the generator without its
// licence.
const Case kCases[] = {
    // Query parameters follow a space; glued to the '?' no family takes them.
    {"dsox2002a", ":MEAS:VRMS? DISP,AC,CHAN1", 0},
    {"dsox2002a", ":MEAS:VRMS?AC,CHAN1", -113},
    {"dso1002a", ":MEAS:VRMS? CHAN1", 0},
    {"dso1002a", ":MEAS:VRMS?CHAN1", -113},
    {"ds1054z", ":MEAS:ITEM? VRMS,CHAN1", 0},
    {"ds1054z", ":MEAS:ITEM?VRMS,CHAN1", -113},
    {"dso3062a", ":MEAS:VAV? CHAN1", 0},
    {"dso3062a", ":MEAS:VAV?CHAN1", -113},

    // DS1000Z: no :KEY subsystem; sweep and coupling under TRIGger; EDGe not optional, short
    // form EDG; no external trigger; four inputs; its own measurement item names.
    {"ds1054z", ":KEY:FORCE", -113},
    {"ds1054z", ":KEY:RUN", -113},
    {"ds1054z", ":TRIG:EDGE:SWE NORM", -113},
    {"ds1054z", ":TRIG:SWE NORM", 0},
    {"ds1054z", ":TRIGger:SWEep AUTO", 0},
    {"ds1054z", ":TRIG:EDGE:COUP DC", -113},
    {"ds1054z", ":TRIG:COUP AC", 0},
    {"ds1054z", ":TRIG:EDG:SOUR CHAN2", 0},
    {"ds1054z", ":TRIG:EDGE:LEV 0.5", 0},
    {"ds1054z", ":TRIG:LEV 0.5", -113},
    {"ds1054z", ":TRIG:EDGE:SOUR EXT", -224},
    {"ds1054z", ":TRIG:EDGE:SOUR CHAN4", 0},
    {"ds1054z", ":CHAN3:DISP 1", 0},
    {"ds1054z", ":CHAN4:SCAL?", 0},
    {"ds1054z", ":CHAN5:DISP 1", -114},
    {"ds1054z", ":WAV:SOUR CHAN3", 0},
    {"ds1054z", ":MEAS:ITEM? VAVG,CHAN1", 0},
    {"ds1054z", ":MEAS:ITEM? VAVerage,CHAN1", -224},
    {"ds1054z", ":MEAS:ITEM? RTIM,CHAN1", 0},
    {"ds1054z", ":MEAS:ITEM? RTIMe,CHAN1", 0},
    {"ds1054z", ":MEAS:ITEM? RISetime,CHAN1", -224},
    {"ds1054z", ":MEAS:ITEM? VAMP,CHAN1", 0},
    {"ds1054z", ":MEAS:ITEM? VAMPlitude,CHAN1", -224},
    {"ds1054z", ":MEAS:ITEM? PDUT,CHAN1", 0},
    {"ds1054z", ":MEAS:ITEM? PDUTycycle,CHAN1", -224},
    {"ds1054z", ":MEAS:ITEM? VARIance,CHAN1", 0},
    {"ds1054z", ":MEAS:ITEM? RPH", 0},
    {"ds1054z", ":MEAS:ITEM? VAV,CHAN1", -224},
    {"ds1054z", ":MEAS:VRMS? CHAN1", -113},
    {"ds1054z", ":BEEP:ENAB OFF", -113},
    {"ds1054z", ":SYST:LOCK OFF", 0},
    {"ds1054z", ":SYSTem:LOCKed?", 0},
    {"ds1054z", ":TFOR", 0},
    {"ds1054z", ":AUT", 0},
    {"ds1054z", ":OUTP 0", -113},
    {"ds1054z", ":SOUR1:FREQ 1000", -113},

    // DS1000Z-S: the same scope with its source; :SOURce<n> may be left out.
    {"ds1104zs", ":OUTP 0", 0},
    {"ds1104zs", ":SOUR1:OUTP1 ON", 0},
    {"ds1104zs", ":OUTP:IMP OMEG", 0},
    {"ds1104zs", ":SOURce2:OUTPut:IMPedance FIFTy", 0},
    {"ds1104zs", ":FREQ 1000", 0},
    {"ds1104zs", ":SOUR1:FREQuency:FIXed 1000", 0},
    {"ds1104zs", ":VOLT 2", 0},
    {"ds1104zs", ":SOUR1:VOLT:LEV:IMM:AMPL 2", 0},
    {"ds1104zs", ":VOLT:OFFS 0", 0},
    {"ds1104zs", ":FUNC SIN", 0},
    {"ds1104zs", ":SOUR1:FUNC:SHAP SQU", 0},
    {"ds1104zs", ":SOUR3:FREQ 1000", -114},
    {"ds1104zs", ":OUTP?", 0},
    {"ds1104zs", ":KEY:FORCE", -113},

    // DSO1000: its own key names; the edge node optional; an external trigger; two inputs.
    {"dso1002a", ":KEY:TrigFORCe", 0},
    {"dso1002a", ":KEY:TIME_INC", 0},
    {"dso1002a", ":KEY:TIME_SCALE_INC", -113},
    {"dso1002a", ":KEY:CH1_VOLT_INC", 0},
    {"dso1002a", ":KEY:CH1_SCALE_INC", -113},
    {"dso1002a", ":KEY:TRIG_LEVEL_INC", 0},
    {"dso1002a", ":KEY:TRIG_LVL_INC", -113},
    {"dso1002a", ":KEY:AUTO", 0},
    {"dso1002a", ":KEY:AUTO_SCALE", -113},
    {"dso1002a", ":TRIG:EDGE:SWE NORM", 0},
    {"dso1002a", ":TRIG:SWE AUTO", 0},
    {"dso1002a", ":TRIG:EDGE:SOUR EXT", 0},
    {"dso1002a", ":CHAN3:DISP 1", -114},
    {"dso1002a", ":BEEP:ENAB OFF", 0},
    {"dso1002a", ":WAV:YINC?", 0},
    {"dso1002a", ":WAV:XOR?", 0},
    {"dso1002a", ":MEAS:VAV? CHAN1", 0},
    {"dso1002a", ":MEAS:VAVerage? CHAN1", 0},
    {"dso1002a", ":MEAS:VAVG? CHAN1", -113},
    {"dso1002a", ":MEAS:PPHA?", 0},

    // DSO3000: the other key names.
    {"dso3062a", ":KEY:TrigFORCe", 0},
    {"dso3062a", ":KEY:TIME_SCALE_INC", 0},
    {"dso3062a", ":KEY:TIME_INC", -113},
    {"dso3062a", ":KEY:CH2_SCALE_DEC", 0},
    {"dso3062a", ":KEY:CH2_VOLT_DEC", -113},
    {"dso3062a", ":KEY:TRIG_LVL_DEC", 0},
    {"dso3062a", ":KEY:TRIG_LEVEL_DEC", -113},
    {"dso3062a", ":KEY:AUTO_SCALE", 0},
    {"dso3062a", ":KEY:AUTO", -113},
    {"dso3062a", ":CHAN3:SCAL 1", -114},

    // InfiniiVision: [:EDGE] optional for the coupling; sweep under TRIGger; no keys; two
    // inputs; the generator only with its licence.
    {"dsox2002a", ":TRIG:EDGE:COUP DC", 0},
    {"dsox2002a", ":TRIG:COUP DC", 0},
    {"dsox2002a", ":TRIG:SWE NORM", 0},
    {"dsox2002a", ":TRIG:EDGE:SWE NORM", -113},
    {"dsox2002a", ":KEY:RUN", -113},
    {"dsox2002a", ":BEEP:ENAB OFF", -113},
    {"dsox2002a", ":SYST:LOCK OFF", 0},
    {"dsox2002a", ":CHAN3:DISP 1", -114},
    {"dsox2002a", ":MEAS:VAV? CHAN1", 0},
    {"dsox2002a", ":MEAS:VAVG? CHAN1", -113},
    {"dsox2002a", ":MEAS:RIS? CHAN1", 0},
    {"dsox2002a", ":WGEN:FREQ 1000", 0},
    {"dsox2002a", ":WGEN:OUTP?", 0},
    {"dsox2002a-nowgen", ":WGEN:FREQ 1000", -241},
    {"dsox2002a-nowgen", ":WGEN:OUTP?", -241},
    {"dsox2002a-nowgen", ":MEAS:VRMS? DISP,AC,CHAN1", 0},
};

TEST(StrictModels, EachModelTakesWhatItsInstrumentTakesAndRefusesTheRest) {
    for (const Case& c : kCases) {
        // A new bench for every row keeps the settings and error queue left by earlier rows out of
        // this one.
        auto bench = makeBench(c.model);
        sim::ScpiInstrument* model = bench->instrument(0);
        ASSERT_TRUE(model) << c.model;
        const QByteArray text(c.text);
        model->receive(text + "\n");
        // A limit of 1 << 24 bytes (16 MiB) collects whatever the text left waiting.
        const QByteArray answer = model->takeOutput(1 << 24);
        const QList<QByteArray> errors = model->errorQueue();
        const QByteArray where = QByteArray(c.model) + " " + c.text;
        if (c.error == 0) {
            EXPECT_TRUE(errors.isEmpty())
                << where.constData() << ": " << errors.value(0).constData();
            // Only queries must answer; an accepted command shows itself by leaving the queue
            // empty.
            if (text.contains('?')) {
                EXPECT_FALSE(answer.isEmpty()) << where.constData();
            }
        } else {
            // A refusal must leave exactly one entry and no answer at all, so a refused query may
            // not also reply.
            ASSERT_EQ(errors.size(), 1) << where.constData();
            // Entries read "code,text"; matching the comma as well keeps an entry such as -1130
            // from passing for -113.
            EXPECT_TRUE(errors[0].startsWith(QByteArray::number(c.error) + ","))
                << where.constData() << ": " << errors[0].constData();
            EXPECT_TRUE(answer.isEmpty()) << where.constData();
        }
    }
}

// The same register rules are checked on three scopes and the generator. *OPC sets bit 0, giving
// 1; an unknown header sets bit 5, giving 32; *CLS clears what *OPC had just set.
TEST(StrictModels, EventRegisterReportsOperationCompleteAndErrors) {
    for (const char* model : {"dsox2002a", "dso1002a", "ds1054z", "33220a"}) {
        auto bench = makeBench(model);
        // resources()[0].message reaches the bench's first instrument through its message
        // interface, the same call for scopes and the generator.
        sim::MessageInstrument* i = bench->resources()[0].message;
        EXPECT_EQ(query(i, "*ESR?"), "0\n") << model;
        send(i, "*OPC");
        EXPECT_EQ(query(i, "*ESR?"), "1\n") << model;
        // Reading the register clears it.
        EXPECT_EQ(query(i, "*ESR?"), "0\n") << model;
        send(i, ":NO:SUCH:HEADER");
        EXPECT_EQ(query(i, "*ESR?"), "32\n") << model;  // command error
        send(i, "*OPC");
        send(i, "*CLS");
        EXPECT_EQ(query(i, "*ESR?"), "0\n") << model;
        // *STB? sums the enabled event bits: operation complete enabled by *ESE 1.
        send(i, "*ESE 1;*OPC");
        EXPECT_EQ(query(i, "*ESE?"), "1\n") << model;
        // In the status byte, 32 is the summary bit of the event register, set because the *OPC
        // bit is now enabled. It is not the command-error value read earlier.
        EXPECT_EQ(query(i, "*STB?"), "32\n") << model;
    }
}

TEST(StrictModels, AnswersOfOneMessageStayBounded) {
    auto bench = makeBench("dsox2002a");
    sim::ScpiInstrument* scope = bench->instrument(0);
    // Forty stopped records of 62500 words in one message: 5 MB of answers.
    send(scope, ":STOP;:WAV:POIN:MODE RAW;:WAV:FORM WORD;:WAV:POIN 62500");
    QByteArray message;
    for (int i = 0; i < 40; ++i) message += ":WAV:DATA?;";
    // A command placed after the queries shows, when queried later, whether the units past the
    // overflow still run.
    message += ":SYST:LOCK OFF";
    scope->receive(message + "\n");
    // The answers exceed the bound, so they are not cut short but dropped: nothing is left
    // waiting, and the queue holds an entry starting with -400.
    EXPECT_LE(scope->pendingOutput(), sim::ScpiInstrument::kMaxOutput);
    EXPECT_EQ(scope->pendingOutput(), 0);
    ASSERT_FALSE(scope->errorQueue().isEmpty());
    EXPECT_TRUE(scope->errorQueue().front().startsWith("-400,"));
    // The rest of the message was still executed, and the next message is answered.
    EXPECT_EQ(query(scope, ":SYST:LOCK?"), "0\n");
    EXPECT_TRUE(query(scope, "*IDN?").startsWith("AGILENT TECHNOLOGIES,DSO-X 2002A,"));
}

// The built-in generators the windows detect: the DS1000Z-S source and the InfiniiVision
// generator drive the bench; the models without them leave it unpowered.
TEST(StrictModels, BuiltInSourceDrivesTheBenchOnlyWhereItExists) {
    // Each bench pairs a scope model with rc-lowpass and sends the setup text to the scope.
    // `drives` says whether the physics source must end up on.
    struct Bench {
        const char* description;
        const char* setup;
        bool drives;
    } benches[] = {
        {"ds1104zs,rc-lowpass", ":OUTP:IMP OMEG;:FREQ 2000;:VOLT 2;:FUNC SIN;:OUTP 1", true},
        {"ds1054z,rc-lowpass", ":OUTP:IMP OMEG;:FREQ 2000;:VOLT 2;:FUNC SIN;:OUTP 1", false},
        {"dsox2002a,rc-lowpass",
         ":WGEN:OUTP:LOAD ONEM;:WGEN:FREQ 2000;:WGEN:VOLT 2;:WGEN:FUNC SIN;:WGEN:OUTP 1", true},
        {"dsox2002a-nowgen,rc-lowpass",
         ":WGEN:OUTP:LOAD ONEM;:WGEN:FREQ 2000;:WGEN:VOLT 2;:WGEN:FUNC SIN;:WGEN:OUTP 1", false},
    };
    for (const Bench& b : benches) {
        auto bench = makeBench(b.description);
        send(bench->resources()[0].message, b.setup);
        const sim::SineSource& s = bench->physics()->source;
        // For the models without a generator, the setup units are refused, as the table above
        // expects, and the source stays off.
        EXPECT_EQ(s.on, b.drives) << b.description;
        if (b.drives) {
            EXPECT_DOUBLE_EQ(s.frequency, 2000) << b.description;
            // With the load set to high impedance (OMEG, ONEM), the set amplitude of 2 arrives as
            // an open-circuit peak of 1.0, half the setting.
            EXPECT_DOUBLE_EQ(s.openCircuitPeak, 1.0) << b.description;
        }
    }
}

}  // namespace

namespace {

// What a client written from the guides uses to acquire, beyond the program's own texts.
TEST(ClientQueries, PerFieldWaveformQueriesRepeatThePreamble) {
    // The preamble holds ten comma-separated fields, and the six per-field queries read fields 4
    // to 9. Values are compared as numbers, so two formats of the same value agree.
    for (const char* model : {"dso1002a", "dsox2002a", "ds1054z"}) {
        auto bench = makeBench(model);
        sim::MessageInstrument* scope = bench->resources()[0].message;
        const QList<QByteArray> pre = query(scope, ":WAV:PRE?").trimmed().split(',');
        ASSERT_EQ(pre.size(), 10) << model;
        const struct {
            const char* query;
            int field;
        } fields[] = {{":WAV:XINC?", 4}, {":WAV:XOR?", 5}, {":WAV:XREF?", 6},
                      {":WAV:YINC?", 7}, {":WAV:YOR?", 8}, {":WAV:YREF?", 9}};
        for (const auto& f : fields) {
            const auto single = sim::parseScpiNumber(query(scope, f.query).trimmed());
            const auto inPreamble = sim::parseScpiNumber(pre[f.field]);
            ASSERT_TRUE(single && inPreamble) << model << " " << f.query;
            EXPECT_DOUBLE_EQ(*single, *inPreamble) << model << " " << f.query;
        }
    }
}

TEST(ClientQueries, Ds1054zStatusLeavesTdAndComesBackWhileRunning) {
    // The 33220a, second in the description, is resources()[1]; its sine gives the scope a signal
    // to trigger on.
    auto bench = makeBench("ds1054z,33220a");
    sim::MessageInstrument* scope = bench->resources()[0].message;
    send(bench->resources()[1].message, "APPL:SIN 1000, 2");
    QList<QByteArray> seen;
    // While running, successive status queries alternate between TD and WAIT, so four queries see
    // the cycle twice. :STOP then holds the state at STOP.
    for (int i = 0; i < 4; ++i) seen.append(query(scope, ":TRIG:STAT?").trimmed());
    EXPECT_EQ(seen, (QList<QByteArray>{"TD", "WAIT", "TD", "WAIT"}));
    send(scope, ":STOP");
    EXPECT_EQ(query(scope, ":TRIG:STAT?"), "STOP\n");
}

TEST(ClientQueries, Ds1054zChannelsAreIndependentAndWordsCarryTheByteCodes) {
    auto bench = makeBench("ds1054z,33220a");
    sim::MessageInstrument* scope = bench->resources()[0].message;
    send(bench->resources()[1].message, "APPL:SIN 1000, 2");
    // Channel 3 is hidden and rescaled while channels 1, 2 and 4 must keep their own settings, so
    // a write to one channel must not reach another.
    send(scope, ":CHAN3:DISP 0;:CHAN3:SCAL 5;:CHAN4:DISP 1");
    EXPECT_EQ(query(scope, ":CHAN1:DISP?"), "1\n");
    EXPECT_NE(query(scope, ":CHAN1:SCAL?"), query(scope, ":CHAN3:SCAL?"));
    EXPECT_EQ(query(scope, ":CHAN4:DISP?"), "1\n");
    EXPECT_EQ(query(scope, ":CHAN2:DISP?"), "1\n");

    // With the scope stopped in normal mode, points 1 to 1200 of channel 1 are read first as
    // bytes, then as words.
    send(scope, ":STOP;:WAV:SOUR CHAN1;:WAV:MODE NORM;:WAV:STAR 1;:WAV:STOP 1200");
    send(scope, ":WAV:FORM BYTE");
    bool ok = false;
    const QByteArray bytes = simtest::blockData(query(scope, ":WAV:DATA?"), &ok);
    ASSERT_TRUE(ok);
    send(scope, ":WAV:FORM WORD");
    EXPECT_EQ(query(scope, ":WAV:FORM?"), "WORD\n");
    // After the switch to WORD, the preamble's first field reads 1.
    EXPECT_TRUE(query(scope, ":WAV:PRE?").startsWith("1,"));
    const QByteArray words = simtest::blockData(query(scope, ":WAV:DATA?"), &ok);
    ASSERT_TRUE(ok);
    // Each word is two bytes: the first equals the byte read in BYTE format and the second is
    // zero. N bytes therefore become 2N.
    ASSERT_EQ(words.size(), 2 * bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        EXPECT_EQ(words[2 * i], bytes[i]) << i;
        EXPECT_EQ(words[2 * i + 1], 0) << i;
    }
}

TEST(ClientQueries, InfiniiVisionAutoscaleShowsTheSignalWhole) {
    auto bench = makeBench("dsox2002a,33220a");
    sim::MessageInstrument* scope = bench->resources()[0].message;
    send(bench->resources()[1].message, "APPL:SIN 500, 3");
    // At 10 mV and 1 µs per division, the 500 Hz signal of amplitude 3 lies far beyond the screen,
    // so autoscale must change both settings.
    send(scope, ":CHAN1:SCAL 0.01;:TIM:SCAL 1E-6");
    send(scope, ":AUToscale");
    EXPECT_TRUE(bench->instrument(0)->errorQueue().isEmpty());
    // The true peak comes from the physics, not from a scope measurement, so autoscale is judged
    // against the signal itself.
    const double peak = std::abs(bench->physics()->channel(1).phasor);
    const double scale = simtest::queryNumber(scope, ":CHAN1:SCAL?");
    EXPECT_GE(4 * scale, peak);  // within the four divisions above the centre
    // This keeps the peak at least one and a half divisions tall, so autoscale cannot settle on a
    // scale too coarse to read.
    EXPECT_LE(1.5 * scale, peak);
    EXPECT_NEAR(simtest::queryNumber(scope, ":MEAS:FREQ? CHAN1"), 500, 2);
}

TEST(ClientQueries, Generator33220aTakesTheSourcePrefixAndTheAmplitudeUnit) {
    auto bench = makeBench("33220a");
    sim::MessageInstrument* gen = bench->resources()[0].message;
    // With the load set to INF, the settings are open-circuit values: 1.0 VRMS becomes a peak of
    // 1.0 × √2 ≈ 1.414.
    send(gen, "OUTP:LOAD INF");
    send(gen, "APPL:SIN 1000, 1.0 VRMS");
    const sim::SineSource& s = bench->physics()->source;
    EXPECT_NEAR(2 * s.openCircuitPeak, 2 * std::sqrt(2.0), 1e-9);  // 2.83 Vpp
    send(gen, "SOUR:FREQ 2000");
    send(gen, "SOURce:VOLTage:OFFSet 0.5");
    EXPECT_DOUBLE_EQ(s.frequency, 2000);
    EXPECT_DOUBLE_EQ(s.offset, 0.5);
    // The SOURce node is optional, so the query must answer the same with and without it.
    EXPECT_EQ(query(gen, "SOUR:FREQ?"), query(gen, "FREQ?"));
    // This final check covers every text sent above: none of them may leave an error.
    EXPECT_TRUE(bench->instrument(0)->errorQueue().isEmpty());
}

}  // namespace
