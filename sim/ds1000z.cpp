/*
 * Simulates the remote interface of a four-input oscilloscope on top of BasicScope. The
 * constructor fixes the screen and memory geometry, installs the shared handlers from a dialect,
 * then this family's own handlers and, on source-equipped models, the signal-source commands, and
 * finally resets. The :WAV commands store a mode, a format and a STARt/STOP window in members that
 * data(), the preamble and the X/Y queries read back when a client asks for the record.
 * :MEAS:ITEM? translates item names into the shared measurements, and :TRIG:STAT? alternates its
 * answers so that a poller sees each new trigger.
 */
#include "sim/ds1000z.h"

#include <algorithm>
#include <cmath>

#include "sim/block.h"
#include "sim/numbers.h"

namespace sim {

namespace {
// The screen gets 1200 / 12 = 100 points per division, and memory is ten screens; recordPoints()
// exposes the memory only in RAW mode while stopped.
BasicScope::Geometry ds1000zGeometry() {
    BasicScope::Geometry g;
    g.divisions = 12;
    g.screenPoints = 1200;
    g.memoryPoints = 12000;
    g.centreCode = Ds1000Z::kReference;
    g.channels = 4;
    return g;
}
}  // namespace

Ds1000Z::Ds1000Z(QByteArray identification, BenchPhysics* physics, Options options)
    : BasicScope(std::move(identification), physics, ds1000zGeometry()),
      options_(options),
      benchPhysics_(physics) {
    // Every field is set before installCommon() reads the dialect, and install() runs after it, so
    // this family's handlers are registered after the shared ones.
    Dialect d;
    // The guide's edge node is EDGe (short form EDG), and it is not optional; sweep and
    // coupling hang under TRIGger itself; the DS1000Z has no external trigger input.
    d.triggerPrefix = "TRIGger:EDGe";
    d.sweepPrefix = "TRIGger";
    d.externalTrigger = false;
    d.invalid = "9.9E37";
    d.decimals = 6;
    installCommon(d);
    install();
    // The source commands exist only on models built with hasSource, so other models refuse them
    // as unknown headers.
    if (options_.hasSource) installSource();
    // reset() runs after all handlers are installed and after benchPhysics_ is stored, because it
    // ends by publishing the cleared source to the bench.
    reset();
    // Set after reset(), so channel 2 is shown at power-on; a later call to reset() does not
    // repeat this.
    settings(2).display = true;
}

void Ds1000Z::reset() {
    BasicScope::reset();
    waveformSource_ = 1;
    mode_ = Mode::Normal;
    format_ = Format::Byte;
    start_ = 1;
    stop_ = 1200;
    timeMode_ = "MAIN";
    source_ = {};
    // source_ was just cleared to its defaults with the output off, so a model that drives the
    // bench switches the bench source off here.
    publishSource();
}

// NORMal and MAXimum always give the 1200 screen points; RAW gives 12000 only while stopped, so
// RAW while running also reports 1200.
int Ds1000Z::recordPoints() const {
    // RAW reads the memory only when stopped.
    return mode_ == Mode::Raw && !running_ ? geometry_.memoryPoints : geometry_.screenPoints;
}

// 25 codes per vertical division: at 1 V/div one code step is 0.04 V.
double Ds1000Z::yIncrement() const {
    return settings(waveformSource_).scale / 25;
}

// The channel offset expressed in codes and rounded half away from zero: an offset of 0.5 V at 1
// V/div is 0.5 / 0.04 = 12.5, which becomes 13.
int Ds1000Z::yOrigin() const {
    return int(std::lround(settings(waveformSource_).offset / yIncrement()));
}

QByteArray Ds1000Z::data() {
    const ChannelSettings& c = settings(waveformSource_);
    const int points = recordPoints();
    // The stored window is clamped again at read time, because the mode or the running state may
    // have changed since STARt/STOP were set. With 1200 points, STARt 1100 and STOP 1500 give
    // points 1100 to 1200 (101 values); a STOP below STARt gives just the STARt point; no read
    // holds more than kMaxBytesPerRead points.
    const int first = std::clamp(start_, 1, points);
    const int last = std::clamp(stop_, first, std::min(points, first - 1 + kMaxBytesPerRead));
    // The window keeps the record's sample spacing and only moves its start by first − 1 samples,
    // so point k of the window is point first + k − 1 of the whole record.
    Window w = screenWindow(points);
    w.t0 += (first - 1) * w.dt;
    w.points = last - first + 1;
    if (format_ == Format::Ascii) {
        std::vector<int> states;
        const std::vector<double> volts = channelVolts(waveformSource_, w, &states);
        QByteArray out;
        for (std::size_t i = 0; i < volts.size(); ++i) {
            if (i) out += ',';
            out += formatScientific(volts[i], 6, false, true);
        }
        return out;
    }
    // The binary formats sample the input voltage and turn it into converter codes against the
    // source channel's scale and offset, saturating at 0 and 255.
    const std::vector<double> volts = inputVolts(waveformSource_, w);
    QByteArray out;
    out.reserve(w.points);
    for (double v : volts) {
        // WORD carries the same 8-bit code in two bytes, the high one 0.
        out += char(std::clamp(converterCode(v, c), 0, 255));
        if (format_ == Format::Word) out += char(0);
    }
    return out;
}

bool Ds1000Z::executeUnmatched(const ProgramUnit& /*unit*/) {
    // Neither :KEY:<key> nor :MEAS:<item>? exists on this family.
    return false;
}

// Returns true on every path, including errors, because each case has already queued either a
// reply or an error.
bool Ds1000Z::measureItem(const Request& r) {
    if (r.params().isEmpty()) {
        missingParameter();
        return true;
    }
    // The guide's item names, each with the shared measurement it is; the items this bench
    // does not compute are known (the instrument takes them) and answer "cannot measure".
    struct Item {
        const char* rigol;
        const char* shared;  // nullptr: not simulated
    };
    static const Item kItems[] = {
        {"VMAX", "VMAX"},        {"VMIN", "VMIN"},           {"VPP", "VPP"},
        {"VTOP", "VTOP"},        {"VBASe", "VBASe"},         {"VAMP", "VAMPlitude"},
        {"VAVG", "VAVerage"},    {"VRMS", "VRMS"},           {"OVERshoot", "OVERshoot"},
        {"PERiod", "PERiod"},    {"FREQuency", "FREQuency"}, {"RTIMe", "RISetime"},
        {"FTIMe", "FALLtime"},   {"PWIDth", "PWIDth"},       {"NWIDth", "NWIDth"},
        {"PDUTy", "PDUTycycle"}, {"NDUTy", "NDUTycycle"},    {"RPHase", "RPHase"},
        {"PREShoot", nullptr},   {"MARea", nullptr},         {"MPARea", nullptr},
        {"RDELay", nullptr},     {"FDELay", nullptr},        {"FPHase", nullptr},
        {"TVMAX", nullptr},      {"TVMIN", nullptr},         {"PSLEWrate", nullptr},
        {"NSLEWrate", nullptr},  {"VUPper", nullptr},        {"VMID", nullptr},
        {"VLOWer", nullptr},     {"VARIance", nullptr},      {"PVRMS", nullptr},
        {"PPULses", nullptr},    {"NPULses", nullptr},       {"PEDGes", nullptr},
        {"NEDGes", nullptr},
    };
    const Item* found = nullptr;
    // The scan does not stop at a match, so if two names matched the same parameter the later
    // entry would win.
    for (const Item& item : kItems) {
        if (keywordIs(r.param(0), item.rigol)) found = &item;
    }
    if (!found) {
        badParameter();
        return true;
    }
    const bool phase = keywordIs(r.param(0), "RPHase");
    // The first source defaults to channel 1, or to the PSA channel for RPHase; the second always
    // defaults to the PSB channel. The second and third parameters override them, and any further
    // parameters are ignored: "RPH,CHAN3" measures between channel 3 and the PSB channel.
    int sources[2] = {phase ? phaseSources_[0] : 1, phaseSources_[1]};
    for (qsizetype i = 1; i < std::min<qsizetype>(3, r.params().size()); ++i) {
        if (!channelParam(r.param(i), &sources[i - 1])) {
            badParameter();
            return true;
        }
    }
    // value stays empty for items with no shared name, and may also stay empty if measure() cannot
    // compute it; measurementAnswer() then forms the "cannot measure" answer.
    std::optional<double> value;
    if (found->shared) measure(found->shared, sources[0], sources[1], &value);
    reply(measurementAnswer(value));
    return true;
}

void Ds1000Z::install() {
    installWaveformSource();
    // Changing the mode does not touch start_ and stop_; data() re-clamps them against the new
    // recordPoints() when the record is read.
    on("WAVeform:MODE", [this](const Request& r) {
        if (keywordIs(r.param(0), "NORMal")) {
            mode_ = Mode::Normal;
        } else if (keywordIs(r.param(0), "MAXimum")) {
            mode_ = Mode::Maximum;
        } else if (keywordIs(r.param(0), "RAW")) {
            mode_ = Mode::Raw;
        } else {
            badParameter();
        }
    });
    on("WAVeform:MODE?", [this](const Request&) {
        reply(mode_ == Mode::Normal ? "NORM" : mode_ == Mode::Maximum ? "MAX" : "RAW");
    });
    on("WAVeform:FORMat", [this](const Request& r) {
        if (keywordIs(r.param(0), "BYTE")) {
            format_ = Format::Byte;
        } else if (keywordIs(r.param(0), "WORD")) {
            format_ = Format::Word;
        } else if (keywordIs(r.param(0), "ASCii")) {
            format_ = Format::Ascii;
        } else {
            badParameter();
        }
    });
    on("WAVeform:FORMat?", [this](const Request&) {
        reply(format_ == Format::Ascii ? "ASC" : format_ == Format::Word ? "WORD" : "BYTE");
    });
    on("WAVeform:STARt", [this](const Request& r) {
        double v = 0;
        // Clamped against the record length at the time of the command: STOP 5000 sent in NORMal
        // stores 1200, and that value stays after switching to RAW.
        if (numberParam(r, 0, &v)) start_ = clampedInt(v, 1, recordPoints());
    });
    on("WAVeform:STARt?", [this](const Request&) { reply(QByteArray::number(start_)); });
    on("WAVeform:STOP", [this](const Request& r) {
        double v = 0;
        // In NORMal mode the window cannot pass the 1200 screen points.
        if (numberParam(r, 0, &v)) stop_ = clampedInt(v, 1, recordPoints());
    });
    on("WAVeform:STOP?", [this](const Request&) { reply(QByteArray::number(stop_)); });
    on("WAVeform:YINCrement?", [this](const Request&) { reply(number(yIncrement())); });
    on("WAVeform:YORigin?", [this](const Request&) { reply(QByteArray::number(yOrigin())); });
    on("WAVeform:YREFerence?", [this](const Request&) { reply(QByteArray::number(kReference)); });
    // XINCrement and XORigin describe the whole record, not the STARt/STOP window; a client adds
    // (STARt − 1) × XINCrement to find where its window begins.
    on("WAVeform:XINCrement?",
       [this](const Request&) { reply(number(screenWindow(recordPoints()).dt)); });
    on("WAVeform:XORigin?",
       [this](const Request&) { reply(number(screenWindow(recordPoints()).t0)); });
    on("WAVeform:XREFerence?", [this](const Request&) { reply("0"); });
    // Ten comma-separated fields: format (0 BYTE, 1 WORD, 2 ASCii), mode (0, 1, 2), point count of
    // the whole record, count 1, XINC, XOR, XREF 0, YINC, YOR in codes, YREF.
    on("WAVeform:PREamble?", [this](const Request&) {
        const Window w = screenWindow(recordPoints());
        QList<QByteArray> f;
        f << QByteArray(format_ == Format::Ascii  ? "2"
                        : format_ == Format::Word ? "1"
                                                  : "0")
          << QByteArray(mode_ == Mode::Normal    ? "0"
                        : mode_ == Mode::Maximum ? "1"
                                                 : "2")
          << QByteArray::number(w.points) << "1" << number(w.dt) << number(w.t0) << "0"
          << number(yIncrement()) << QByteArray::number(yOrigin())
          << QByteArray::number(kReference);
        reply(f.join(','));
    });
    on("WAVeform:DATA?", [this](const Request&) { replyBlock(definiteBlock(data(), 9)); });
    on("MEASure:ITEM?", [this](const Request& r) { measureItem(r); });
    on("MEASure:SETup:PSA", [this](const Request& r) {
        if (!channelParam(r.param(0), &phaseSources_[0])) badParameter();
    });
    on("MEASure:SETup:PSB", [this](const Request& r) {
        if (!channelParam(r.param(0), &phaseSources_[1])) badParameter();
    });
    on("TIMebase:MODE", [this](const Request& r) {
        // The stored string is the table's canonical form, so the query answers "MAIN", "XY" or
        // "ROLL" whichever form the client sent.
        for (const char* m : {"MAIN", "XY", "ROLL"}) {
            if (keywordIs(r.param(0), m)) {
                timeMode_ = m;
                return;
            }
        }
        badParameter();
    });
    on("TIMebase:MODE?", [this](const Request&) { reply(timeMode_); });
    on("TRIGger:STATus?", [this](const Request&) {
        if (!running_) return reply("STOP");
        // While running, each status query sees the next acquisition: between two triggered
        // records the scope waits for the next trigger, so a client polling for a new trigger
        // sees TD, then WAIT, then TD again.
        statusWaiting_ = !statusWaiting_;
        const bool triggered = frame().triggered;
        // The toggle above also advances when the answer is WAIT or AUTO, and reset() does not
        // restore it, so the TD/WAIT phase depends on every running query made so far.
        if (waiting_) return reply("WAIT");
        if (!triggered) return reply("AUTO");
        reply(statusWaiting_ ? "WAIT" : "TD");
    });
    on("TFORce", [this](const Request&) { acquire(); });
    on("AUToscale", [this](const Request&) { autoscale(); });
    // The keyboard lock; remote commands leave the front panel usable otherwise.
    on("SYSTem:LOCKed", [this](const Request& r) {
        bool v = false;
        if (boolParam(r, 0, &v)) panelLocked_ = v;
    });
    on("SYSTem:LOCKed?", [this](const Request&) { reply(panelLocked_ ? "1" : "0"); });
}

}  // namespace sim
