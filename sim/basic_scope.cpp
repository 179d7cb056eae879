/*
 * A simulated oscilloscope answers SCPI commands over a bench model, keeping channel, time-base
 * and trigger settings. It captures frames from the bench physics and turns them into 8-bit
 * converter codes and screen measurements. installCommon registers the shared command handlers,
 * shaped by a dialect giving trigger and sweep prefixes, number format and invalid-answer text.
 * MEASure and KEY commands matching no handler go through executeUnmatched. frame() captures anew
 * on each call while running, unless holdFrame_ freezes it so paired measurements share one
 * acquisition; in normal sweep an untriggered capture keeps the previous frame.
 */
#include "sim/basic_scope.h"

#include <algorithm>
#include <cmath>

#include "sim/numbers.h"

namespace sim {

namespace {
// Converter codes per vertical division: at 1 V/div, one volt moves the code by 25.
constexpr double kCodesPerDivision = 25;
}  // namespace

BasicScope::BasicScope(QByteArray identification, const BenchPhysics* physics, Geometry geometry)
    : ScpiInstrument(std::move(identification)), physics_(physics), geometry_(geometry) {}

// Restores the defaults (1 ms/div, running, normal acquisition), then captures once with them.
void BasicScope::reset() {
    channels_ = {};
    timeScale_ = 1e-3;
    timePosition_ = 0;
    trigger_ = {};
    acquireType_ = "NORMAL";
    running_ = true;
    acquire();
}

BasicScope::Window BasicScope::screenWindow(int points) const {
    Window w;
    w.points = points;
    // Screen centred on timePosition_; e.g. 10 divisions at 1 ms/div with 1000 points give t0 = -5
    // ms and dt = 10 µs.
    w.t0 = timePosition_ - geometry_.divisions / 2.0 * timeScale_;
    w.dt = geometry_.divisions * timeScale_ / points;
    return w;
}

void BasicScope::acquire() {
    // The count goes to captureFrame and also tells the very first capture apart.
    ++acquisitions_;
    CaptureFrame next = captureFrame(*physics_, trigger_, settings(trigger_.source),
                                     geometry_.acCutoff, acquisitions_);
    // In NORMal sweep nothing is acquired without a trigger: the last record stays.
    waiting_ = trigger_.normalSweep && !next.triggered;
    // The first capture is always kept even without a trigger, so frame_ always holds a record.
    if (waiting_ && acquisitions_ > 1) return;
    frame_ = next;
}

const CaptureFrame& BasicScope::frame() {
    // While stopped, or while holdFrame_ is set, the same frame is returned.
    if (running_ && !holdFrame_) acquire();
    return frame_;
}

int BasicScope::converterCode(double volts, const ChannelSettings& c) const {
    // E.g. 0.5 V with no offset at 0.1 V/div is 5 divisions, so centreCode + 125; codeVolts is the
    // inverse, apart from the rounding.
    return geometry_.centreCode +
           int(std::lround((volts + c.offset) / c.scale * kCodesPerDivision));
}

double BasicScope::codeVolts(int code, const ChannelSettings& c) const {
    return (code - geometry_.centreCode) / kCodesPerDivision * c.scale - c.offset;
}

std::vector<double> BasicScope::inputVolts(int channel, const Window& w) {
    const ChannelSettings& c = settings(channel);
    return sampleVolts(frame(), channel, c, geometry_.acCutoff, w.t0, w.dt, w.points);
}

std::vector<double> BasicScope::channelVolts(int channel, const Window& w,
                                             std::vector<int>* states) {
    const ChannelSettings& c = settings(channel);
    std::vector<double> volts = inputVolts(channel, w);
    // Codes at or below 0 and at or above 255 are marked clipped, then clamped, so the volts come
    // back quantised to what the converter can show.
    states->assign(volts.size(), kValid);
    for (std::size_t i = 0; i < volts.size(); ++i) {
        int code = converterCode(volts[i], c);
        if (code <= 0) (*states)[i] = kClippedLow;
        if (code >= 255) (*states)[i] = kClippedHigh;
        code = std::clamp(code, 0, 255);
        volts[i] = codeVolts(code, c);
    }
    return volts;
}

std::optional<TraceMeasurements> BasicScope::measureTrace(int channel) {
    // A hidden channel gives no value, which measurementAnswer turns into the dialect's invalid
    // text.
    if (!settings(channel).display) return std::nullopt;
    const Window w = screenWindow(geometry_.screenPoints);
    std::vector<int> states;
    MeasureTrace trace;
    trace.volts = channelVolts(channel, w, &states);
    trace.dt = w.dt;
    trace.t0 = w.t0;
    // One clipped sample marks the whole trace as clipped.
    trace.clipped = std::any_of(states.begin(), states.end(), [](int s) { return s != kValid; });
    return TraceMeasurements(std::move(trace));
}

QByteArray BasicScope::number(double v) const {
    return formatScientific(v, dialect_.decimals, false, dialect_.lowerCaseNumbers);
}

QByteArray BasicScope::measurementAnswer(std::optional<double> value) const {
    // A missing, NaN or infinite value answers with dialect_.invalid instead of a number.
    return value && std::isfinite(*value) ? number(*value) : dialect_.invalid;
}

void BasicScope::installWaveformSource() {
    on("WAVeform:SOURce", [this](const Request& r) {
        int c = 0;
        // An unknown channel leaves the source unchanged and reports a bad parameter.
        if (channelParam(r.param(0), &c)) {
            waveformSource_ = c;
        } else {
            badParameter();
        }
    });
    on("WAVeform:SOURce?",
       [this](const Request&) { reply("CHAN" + QByteArray::number(waveformSource_)); });
}

bool BasicScope::channelParam(const QByteArray& p, int* channel) const {
    // Accepts CHANn or CHANNELn in any case, with spaces trimmed, for n up to geometry_.channels;
    // e.g. " chan2" gives 2.
    const QByteArray u = p.trimmed().toUpper();
    for (int n = 1; n <= geometry_.channels; ++n) {
        if (u == "CHAN" + QByteArray::number(n) || u == "CHANNEL" + QByteArray::number(n)) {
            *channel = n;
            return true;
        }
    }
    return false;
}

bool BasicScope::measure(const QByteArray& keyword, int channel, int other,
                         std::optional<double>* value) {
    using Getter = std::optional<double> (*)(const TraceMeasurements&);
    struct Item {
        const char* keyword;
        Getter get;
    };
    // Single-channel measurements; keywordIs decides each match and the first matching entry wins.
    static const Item kItems[] = {
        {"VPP", [](const TraceMeasurements& m) { return m.peakToPeak(); }},
        {"VMAX", [](const TraceMeasurements& m) { return m.maximum(); }},
        {"VMIN", [](const TraceMeasurements& m) { return m.minimum(); }},
        {"VAMPlitude", [](const TraceMeasurements& m) { return m.amplitude(); }},
        {"VTOP", [](const TraceMeasurements& m) { return m.top(); }},
        {"VBASe", [](const TraceMeasurements& m) { return m.base(); }},
        {"VAVerage", [](const TraceMeasurements& m) { return m.average(false); }},
        // These families' VRMS is the DC RMS of the whole screen.
        {"VRMS", [](const TraceMeasurements& m) { return m.rms(false, false); }},
        {"OVERshoot", [](const TraceMeasurements& m) { return m.overshoot(); }},
        {"FREQuency", [](const TraceMeasurements& m) { return m.frequency(); }},
        {"PERiod", [](const TraceMeasurements& m) { return m.period(); }},
        {"RISetime", [](const TraceMeasurements& m) { return m.riseTime(); }},
        {"FALLtime", [](const TraceMeasurements& m) { return m.fallTime(); }},
        {"PWIDth", [](const TraceMeasurements& m) { return m.positiveWidth(); }},
        {"NWIDth", [](const TraceMeasurements& m) { return m.negativeWidth(); }},
        {"PDUTycycle", [](const TraceMeasurements& m) { return m.positiveDuty(); }},
        {"NDUTycycle", [](const TraceMeasurements& m) { return m.negativeDuty(); }},
    };
    // The phase keywords need a second channel, so they are handled before the table.
    if (keywordIs(keyword, "PPHAse") || keywordIs(keyword, "RPHase")) {
        // Both channels of one acquisition.
        frame();
        // holdFrame_ stops frame() from capturing again between the two traces, and is cleared
        // straight after.
        holdFrame_ = true;
        const auto a = measureTrace(channel);
        const auto b = measureTrace(other);
        holdFrame_ = false;
        *value = a && b ? a->phaseTo(*b) : std::nullopt;
        return true;
    }
    for (const Item& item : kItems) {
        if (keywordIs(keyword, item.keyword)) {
            const auto trace = measureTrace(channel);
            *value = trace ? item.get(*trace) : std::nullopt;
            return true;
        }
    }
    // false means the keyword is no measurement, so executeUnmatched leaves the unit unhandled.
    return false;
}

namespace {
// The next value of the 1-2-5 ladder up or down.
double step125(double value, bool up) {
    // decade is the power of ten at or below value; the 1e-9 nudge keeps exact powers like 1000 in
    // their own decade when log10 lands just under. m then lies in 1 to 10.
    const double decade = std::pow(10.0, std::floor(std::log10(value) + 1e-9));
    const double m = value / decade;
    static const double kLadder[] = {1, 2, 5, 10};
    if (up) {
        for (double l : kLadder) {
            // Going up takes the first rung above m; e.g. 2e-3 gives 5e-3, and 5e-3 gives 1e-2.
            if (l > m + 1e-9) return l * decade;
        }
        return 20 * decade;
    }
    for (int i = 3; i >= 0; --i) {
        // Going down takes the largest rung below m, else half the decade; e.g. 5e-3 gives 2e-3,
        // and 1e-3 gives 5e-4.
        if (kLadder[i] < m - 1e-9) return kLadder[i] * decade;
    }
    return 0.5 * decade;
}
}  // namespace

void BasicScope::autoscale() {
    // Like the front-panel key: each channel's scale puts its peaks about three divisions from
    // the centre, the time base shows about two periods, trigger on channel 1's mean, running.
    for (int n : {1, 2}) {
        ChannelSettings& c = settings(n);
        const ChannelSignal s = coupledSignal(*physics_, n, c.acCoupling, geometry_.acCutoff);
        // Peak is the AC amplitude plus the DC magnitude; with probe 1 and a 1 V peak the scale
        // climbs from 2 mV/div to 0.5 V/div, the first where three divisions cover 1 V.
        const double peak = std::abs(s.phasor) + std::abs(s.dc);
        double scale = 2e-3 * c.probe;
        while (scale < 10 * c.probe && scale * 3 < peak) scale = step125(scale, true);
        c.scale = scale;
        // The offset cancels the DC so the trace sits at the centre.
        c.offset = -s.dc;
        c.display = true;
    }
    const double f = physics_->source.on ? physics_->source.frequency : 0;
    if (f > 0) {
        double t = 2e-9;
        while (t < 50 && t * geometry_.divisions < 2 / f) t = step125(t, true);
        timeScale_ = t;
    }
    timePosition_ = 0;
    trigger_.source = 1;
    trigger_.rising = true;
    trigger_.level = physics_->channel(1).dc;
    running_ = true;
}

QByteArray BasicScope::keyAction(const QByteArray& /*key*/) const {
    // An empty action makes executeUnmatched treat every KEY command as unhandled.
    return QByteArray();
}

void BasicScope::pressKey(const QByteArray& k) {
    if (k == "RUN") {
        // Toggles: pressed while running it captures once more and stops; pressed while stopped it
        // restarts.
        if (running_) acquire();
        running_ = !running_;
    } else if (k == "SINGLE") {
        acquire();
        running_ = false;
    } else if (k == "AUTO") {
        autoscale();
    } else if (k == "FORCE") {
        // Force also hands the front panel back to the user.
        panelLocked_ = false;
        acquire();
    } else if (k == "TIME_SCALE_INC") {
        // One 1-2-5 step per press, kept between 2 ns and 50 s per division.
        timeScale_ = std::min(50.0, step125(timeScale_, true));
    } else if (k == "TIME_SCALE_DEC") {
        timeScale_ = std::max(2e-9, step125(timeScale_, false));
    } else if (k == "TIME_POS_INC") {
        // Each press shifts the position by a tenth of a division.
        timePosition_ += timeScale_ / 10;
    } else if (k == "TIME_POS_DEC") {
        timePosition_ -= timeScale_ / 10;
    } else if (k.startsWith("CH1_") || k.startsWith("CH2_")) {
        // k[2] is the channel digit of CH1_ or CH2_; the rest names the action.
        ChannelSettings& c = settings(k[2] - '0');
        const QByteArray what = k.mid(4);
        if (what == "SCALE_INC") {
            c.scale = std::min(10.0 * c.probe, step125(c.scale, true));
        } else if (what == "SCALE_DEC") {
            c.scale = std::max(2e-3 * c.probe, step125(c.scale, false));
        } else if (what == "POS_INC") {
            // One press shifts the offset by one converter code, scale / 25.
            c.offset += c.scale / 25;
        } else if (what == "POS_DEC") {
            c.offset -= c.scale / 25;
        }
    } else if (k == "TRIG_LVL_INC" || k == "TRIG_LVL_DEC") {
        const double s = settings(trigger_.source).scale / 25;
        trigger_.level += k.endsWith("INC") ? s : -s;
    }
}

bool BasicScope::executeUnmatched(const ProgramUnit& unit) {
    // Only two-node headers such as KEY:name or MEASure:name are handled here.
    if (unit.nodes.size() != 2) return false;
    if (!unit.query && unit.nodes[0] == "KEY") {
        const QByteArray action = keyAction(unit.nodes[1]);
        if (action.isEmpty()) return false;
        pressKey(action);
        return true;
    }
    if (!unit.query || !keywordIs(unit.nodes[0], "MEASure")) return false;
    // Sources default to channels 1 and 2, replaced in order by up to two parameters; a bad one
    // reports an error but counts as handled.
    int sources[2] = {1, 2};
    for (qsizetype i = 0; i < std::min<qsizetype>(2, unit.params.size()); ++i) {
        if (!channelParam(unit.params[i], &sources[i])) {
            badParameter();
            return true;
        }
    }
    std::optional<double> value;
    // An unknown measurement keyword falls through as unhandled.
    if (!measure(unit.nodes[1], sources[0], sources[1], &value)) return false;
    reply(measurementAnswer(value));
    return true;
}

void BasicScope::installCommon(const Dialect& dialect) {
    dialect_ = dialect;
    // ch picks the settings by the header's numeric suffix; each handler calls valid first.
    auto ch = [this](const Request& r) -> ChannelSettings& { return settings(r.suffix()); };
    // CHANnel<n> with an n this model has; the others are refused as the firmwares do.
    auto valid = [this](const Request& r) {
        // An out-of-range suffix pushes error -114 and the handler does nothing else.
        if (r.suffix() >= 1 && r.suffix() <= geometry_.channels) return true;
        pushError(-114, "Header suffix out of range");
        return false;
    };
    on("CHANnel#:DISPlay", [=, this](const Request& r) {
        bool v = false;
        if (valid(r) && boolParam(r, 0, &v)) ch(r).display = v;
    });
    on("CHANnel#:DISPlay?", [=, this](const Request& r) {
        if (valid(r)) reply(ch(r).display ? "1" : "0");
    });
    on("CHANnel#:SCALe", [=, this](const Request& r) {
        double v = 0;
        if (valid(r) && numberParam(r, 0, &v))
            ch(r).scale = std::clamp(v, 2e-3 * ch(r).probe, 10.0 * ch(r).probe);
    });
    on("CHANnel#:SCALe?", [=, this](const Request& r) {
        if (valid(r)) reply(number(ch(r).scale));
    });
    on("CHANnel#:OFFSet", [=, this](const Request& r) {
        double v = 0;
        if (valid(r) && numberParam(r, 0, &v)) ch(r).offset = v;
    });
    on("CHANnel#:OFFSet?", [=, this](const Request& r) {
        if (valid(r)) reply(number(ch(r).offset));
    });
    on("CHANnel#:COUPling", [=, this](const Request& r) {
        if (!valid(r)) return;
        if (keywordIs(r.param(0), "AC")) {
            ch(r).acCoupling = true;
        } else if (keywordIs(r.param(0), "DC") || keywordIs(r.param(0), "GND")) {
            ch(r).acCoupling = false;
        } else {
            badParameter();
        }
    });
    on("CHANnel#:COUPling?", [=, this](const Request& r) {
        if (valid(r)) reply(ch(r).acCoupling ? "AC" : "DC");
    });
    on("CHANnel#:PROBe", [=, this](const Request& r) {
        double v = 0;
        if (!valid(r) || !numberParam(r, 0, &v)) return;
        // Factors outside (0, 1000] are refused; an accepted one rescales the scale in proportion,
        // e.g. 1 V/div at ×1 becomes 10 V/div at ×10.
        if (v <= 0 || v > 1000) return dataOutOfRange();
        ch(r).scale *= v / ch(r).probe;
        ch(r).probe = v;
    });
    on("CHANnel#:PROBe?", [=, this](const Request& r) {
        if (valid(r)) reply(number(ch(r).probe));
    });
    on("TIMebase[:MAIN]:SCALe", [this](const Request& r) {
        double v = 0;
        if (numberParam(r, 0, &v)) timeScale_ = std::clamp(v, 2e-9, 50.0);
    });
    on("TIMebase[:MAIN]:SCALe?", [this](const Request&) { reply(number(timeScale_)); });
    on("TIMebase[:MAIN]:OFFSet", [this](const Request& r) {
        double v = 0;
        // OFFSet and POSition both set the same time position.
        if (numberParam(r, 0, &v)) timePosition_ = v;
    });
    on("TIMebase[:MAIN]:OFFSet?", [this](const Request&) { reply(number(timePosition_)); });
    on("TIMebase[:MAIN]:POSition", [this](const Request& r) {
        double v = 0;
        if (numberParam(r, 0, &v)) timePosition_ = v;
    });
    on("TIMebase[:MAIN]:POSition?", [this](const Request&) { reply(number(timePosition_)); });

    // Trigger and sweep headers come from the dialect's prefixes, so each model family registers
    // them under its own path.
    const QByteArray t = dialect.triggerPrefix;
    on((t + ":SOURce").constData(), [this](const Request& r) {
        int c = 0;
        if (channelParam(r.param(0), &c)) {
            trigger_.source = c;
        } else if (dialect_.externalTrigger && keywordIs(r.param(0), "EXTernal")) {
            trigger_.source = 0;
        } else {
            badParameter();
        }
    });
    on((t + ":SOURce?").constData(), [this](const Request&) {
        reply(trigger_.source == 0 ? "EXT" : "CHAN" + QByteArray::number(trigger_.source));
    });
    on((t + ":SLOPe").constData(), [this](const Request& r) {
        if (keywordIs(r.param(0), "POSitive")) {
            trigger_.rising = true;
        } else if (keywordIs(r.param(0), "NEGative")) {
            trigger_.rising = false;
        } else {
            badParameter();
        }
    });
    on((t + ":SLOPe?").constData(),
       [this](const Request&) { reply(trigger_.rising ? "POSITIVE" : "NEGATIVE"); });
    on((t + ":LEVel").constData(), [this](const Request& r) {
        double v = 0;
        if (numberParam(r, 0, &v)) trigger_.level = v;
    });
    on((t + ":LEVel?").constData(), [this](const Request&) { reply(number(trigger_.level)); });
    const QByteArray w = dialect.sweepPrefix;
    on((w + ":SWEep").constData(), [this](const Request& r) {
        if (keywordIs(r.param(0), "AUTO")) {
            trigger_.normalSweep = false;
        } else if (keywordIs(r.param(0), "NORMal") || keywordIs(r.param(0), "SINGle")) {
            trigger_.normalSweep = true;
        } else {
            badParameter();
        }
    });
    on((w + ":SWEep?").constData(),
       [this](const Request&) { reply(trigger_.normalSweep ? "NORMAL" : "AUTO"); });
    on((w + ":COUPling").constData(), [this](const Request& r) {
        for (const char* m : {"AC", "DC", "LFReject", "HFReject"}) {
            // A known coupling is accepted but not stored.
            if (keywordIs(r.param(0), m)) return;
        }
        badParameter();
    });
    // Any mode is accepted and EDGE is always reported.
    on("TRIGger:MODE", [](const Request&) {});
    on("TRIGger:MODE?", [this](const Request&) { reply("EDGE"); });
    on("RUN", [this](const Request&) { running_ = true; });
    on("STOP", [this](const Request&) {
        // STOP while running captures once more, so the stopped record matches the latest
        // settings.
        if (running_) acquire();
        running_ = false;
    });
    on("SINGle", [this](const Request&) {
        acquire();
        running_ = false;
    });
    on("ACQuire:TYPE", [this](const Request& r) {
        for (const char* m : {"NORMal", "AVERage", "PEAK"}) {
            if (keywordIs(r.param(0), m)) {
                // Stores the keyword's full name upper-cased, e.g. AVERage answers AVERAGE.
                acquireType_ = QByteArray(m).toUpper();
                return;
            }
        }
        badParameter();
    });
    on("ACQuire:TYPE?", [this](const Request&) { reply(acquireType_); });
}

}  // namespace sim
