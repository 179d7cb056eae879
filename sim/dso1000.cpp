/*
 * Simulates an oscilloscope on top of BasicScope whose byte records count down as the voltage
 * rises. The constructor sets a 600-point screen and a 10240-point memory centred on code 125,
 * installs the shared handlers and this family's handlers, then resets. The :WAV:FORMat,
 * :POINts:MODE and :POINts settings decide, through recordPoints(), how many points preamble() and
 * data() describe. The single-field X/Y queries are answered by splitting the preamble, so the two
 * cannot disagree. Each message received while connected first locks the front panel, and
 * keyAction() maps this family's :KEY names to the shared front-panel actions.
 */
#include "sim/dso1000.h"

#include <algorithm>
#include <cmath>

#include "sim/block.h"
#include "sim/numbers.h"

namespace sim {

namespace {
// 600 points over 12 divisions is 50 points per division; the channel count keeps the Geometry
// default.
BasicScope::Geometry dso1000Geometry() {
    BasicScope::Geometry g;
    g.divisions = 12;
    g.screenPoints = 600;
    g.memoryPoints = 10240;
    g.centreCode = Dso1000::kReference;
    return g;
}
}  // namespace

Dso1000::Dso1000(QByteArray identification, const BenchPhysics* physics)
    : BasicScope(std::move(identification), physics, dso1000Geometry()) {
    Dialect d;
    d.triggerPrefix = "TRIGger[:EDGE]";
    installCommon(d);
    install();
    reset();
    settings(2).display = true;
}

// The lock is set before the message is processed, so a lock command inside the same message
// decides the final state.
void Dso1000::receive(const QByteArray& message) {
    if (connected()) panelLocked_ = true;
    BasicScope::receive(message);
}

void Dso1000::reset() {
    BasicScope::reset();
    waveformSource_ = 1;
    ascii_ = false;
    pointsMode_ = PointsMode::Normal;
    points_ = 600;
}

// points_ is already clamped when set; the clamp here keeps the 1 to 10240 range even for a value
// set some other way. Example: RAW or MAXimum while stopped with POINts 4000 gives 4000 points,
// and 600 as soon as the scope runs.
int Dso1000::recordPoints() const {
    // Memory is only readable once stopped; while running every mode gives the screen.
    if (pointsMode_ == PointsMode::Normal || running_) return geometry_.screenPoints;
    return std::clamp(points_, 1, geometry_.memoryPoints);
}

QByteArray Dso1000::preamble() {
    const ChannelSettings& c = settings(waveformSource_);
    const Window w = screenWindow(recordPoints());
    // Acquisition types other than PEAK and AVERAGE are reported as type 0.
    const int type = acquireType_ == "PEAK" ? 1 : acquireType_ == "AVERAGE" ? 2 : 0;
    QList<QByteArray> f;
    // Field order, by index: 0 format, 1 type, 2 points, 3 count, 4 XINC, 5 XOR, 6 XREF, 7 YINC, 8
    // YOR as the channel offset in volts, 9 YREF; the kFields indices in install() depend on this
    // order.
    f << QByteArray(ascii_ ? "2" : "0") << QByteArray::number(type) << QByteArray::number(w.points)
      << "1" << number(w.dt) << number(w.t0) << "0" << number(c.scale / 25) << number(c.offset)
      << QByteArray::number(kReference);
    return f.join(',');
}

QByteArray Dso1000::data() {
    const ChannelSettings& c = settings(waveformSource_);
    const Window w = screenWindow(recordPoints());
    // A hidden source channel gives an empty block in both formats.
    if (!c.display) return QByteArray();
    QByteArray out;
    if (ascii_) {
        std::vector<int> states;
        const std::vector<double> volts = channelVolts(waveformSource_, w, &states);
        for (std::size_t i = 0; i < volts.size(); ++i) {
            if (i) out += ',';
            out += formatScientific(volts[i], 4);
        }
        return out;
    }
    std::vector<double> volts = inputVolts(waveformSource_, w);
    // Only PEAK acquisition combined with MAXimum points mode does this. The fine window keeps the
    // start time and halves the spacing, so both[2i] and both[2i+1] are the samples at t0 + i·dt
    // and t0 + (i + ½)·dt.
    if (acquireType_ == "PEAK" && pointsMode_ == PointsMode::Maximum) {
        // Peak detect keeps, of each pair of converter samples, the highest and the lowest in
        // turn, so that narrow peaks survive the decimation.
        Window fine = w;
        fine.points = 2 * w.points;
        fine.dt = w.dt / 2;
        const std::vector<double> both = inputVolts(waveformSource_, fine);
        for (std::size_t i = 0; i < volts.size(); ++i) {
            const double a = both[2 * i], b = both[2 * i + 1];
            volts[i] = i % 2 == 0 ? std::max(a, b) : std::min(a, b);
        }
    }
    out.reserve(qsizetype(volts.size()));
    for (double v : volts) {
        // Upside down: the code falls as the voltage rises.
        const int code = 2 * kReference - converterCode(v, c);
        out += char(std::clamp(code, 0, 255));
    }
    return out;
}

QByteArray Dso1000::keyAction(const QByteArray& key) const {
    // This family's names: TIME_INC for the time base, CHn_VOLT_INC for the vertical scale,
    // TRIG_LEVEL_INC for the trigger level, TrigFORCe for the Force key.
    static const KeyName kKeys[] = {
        {"RUN", "RUN"},
        {"SINGLE", "SINGLE"},
        {"AUTO", "AUTO"},
        {"TrigFORCe", "FORCE"},
        {"TIME_INC", "TIME_SCALE_INC"},
        {"TIME_DEC", "TIME_SCALE_DEC"},
        {"TIME_POS_INC", "TIME_POS_INC"},
        {"TIME_POS_DEC", "TIME_POS_DEC"},
        {"CH1_VOLT_INC", "CH1_SCALE_INC"},
        {"CH1_VOLT_DEC", "CH1_SCALE_DEC"},
        {"CH2_VOLT_INC", "CH2_SCALE_INC"},
        {"CH2_VOLT_DEC", "CH2_SCALE_DEC"},
        {"CH1_POS_INC", "CH1_POS_INC"},
        {"CH1_POS_DEC", "CH1_POS_DEC"},
        {"CH2_POS_INC", "CH2_POS_INC"},
        {"CH2_POS_DEC", "CH2_POS_DEC"},
        {"TRIG_LEVEL_INC", "TRIG_LVL_INC"},
        {"TRIG_LEVEL_DEC", "TRIG_LVL_DEC"},
    };
    return lookUpKey(kKeys, key);
}

void Dso1000::install() {
    installWaveformSource();
    on("WAVeform:FORMat", [this](const Request& r) {
        if (keywordIs(r.param(0), "BYTE")) {
            ascii_ = false;
        } else if (keywordIs(r.param(0), "ASCii")) {
            ascii_ = true;
        } else {
            badParameter();
        }
    });
    on("WAVeform:FORMat?", [this](const Request&) { reply(ascii_ ? "ASCII" : "BYTE"); });
    on("WAVeform:POINts:MODE", [this](const Request& r) {
        if (keywordIs(r.param(0), "NORMal")) {
            pointsMode_ = PointsMode::Normal;
        } else if (keywordIs(r.param(0), "MAXimum")) {
            pointsMode_ = PointsMode::Maximum;
        } else if (keywordIs(r.param(0), "RAW")) {
            pointsMode_ = PointsMode::Raw;
        } else {
            badParameter();
        }
    });
    on("WAVeform:POINts:MODE?", [this](const Request&) {
        reply(pointsMode_ == PointsMode::Normal    ? "NORMAL"
              : pointsMode_ == PointsMode::Maximum ? "MAXIMUM"
                                                   : "RAW");
    });
    on("WAVeform:POINts", [this](const Request& r) {
        double v = 0;
        if (numberParam(r, 0, &v)) points_ = clampedInt(v, 1, geometry_.memoryPoints);
    });
    on("WAVeform:POINts?", [this](const Request&) { reply(QByteArray::number(recordPoints())); });
    on("WAVeform:PREamble?", [this](const Request&) { reply(preamble()); });
    // The preamble's fields one by one, as clients that read them singly ask for them.
    const struct {
        const char* header;
        int field;
    } kFields[] = {{"WAVeform:XINCrement?", 4}, {"WAVeform:XORigin?", 5},
                   {"WAVeform:XREFerence?", 6}, {"WAVeform:YINCrement?", 7},
                   {"WAVeform:YORigin?", 8},    {"WAVeform:YREFerence?", 9}};
    for (const auto& f : kFields) {
        const int field = f.field;
        // field is captured by value because the table is local to install(); value() would give
        // an empty reply for an index past the end.
        on(f.header, [this, field](const Request&) { reply(preamble().split(',').value(field)); });
    }
    on("WAVeform:DATA?", [this](const Request&) { replyBlock(definiteBlock(data(), 8)); });
    on("TRIGger:STATus?", [this](const Request&) {
        if (!running_) return reply("STOP");
        const bool triggered = frame().triggered;
        reply(waiting_ ? "WAIT" : triggered ? "T'D" : "AUTO");
    });
    // The mode is accepted and ignored; the query always answers MAIN.
    on("TIMebase:MODE", [](const Request&) {});
    on("TIMebase:MODE?", [this](const Request&) { reply("MAIN"); });
    on("BEEP:ENABle", [this](const Request& r) {
        bool v = false;
        if (boolParam(r, 0, &v)) beep_ = v;
    });
    on("BEEP:ENABle?", [this](const Request&) { reply(beep_ ? "ON" : "OFF"); });
    on("KEY:LOCK", [this](const Request& r) {
        bool v = false;
        if (boolParam(r, 0, &v)) panelLocked_ = v;
    });
    // Because receive() locks the panel before running the handler, this query answers ENABLE
    // whenever it arrives over a connection.
    on("KEY:LOCK?", [this](const Request&) { reply(panelLocked_ ? "ENABLE" : "DISABLE"); });
    on("AUToscale", [this](const Request&) { autoscale(); });
}

}  // namespace sim
