/*
 * Emulates the 33220A's SCPI command set on top of a small state of open-circuit values. Handlers
 * take what a client sends, given in the unit of VOLTage:UNIT and as seen at the configured load,
 * and convert it back to open-circuit volts through loadFactor(). Queries convert the other way,
 * so changing the load changes the answered amplitude but not the signal. Out-of-range values are
 * reported and clamped rather than refused. After each change that alters the output, publish()
 * copies the state onto the bench, if one is wired.
 */
#include "sim/generator_33220a.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

#include "sim/numbers.h"

namespace sim {

namespace {
constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kMinFrequency = 1e-6;
constexpr double kMaxSineFrequency = 20e6;
// Limits at the output terminals into 50 ohms; twice that open-circuit.
constexpr double kMinVppInto50 = 0.01;
constexpr double kMaxVppInto50 = 10;
constexpr double kMaxPeakInto50 = 5;  // |offset| + Vpp/2
}  // namespace

Generator33220A::Generator33220A(QByteArray identification, BenchPhysics* physics)
    : ScpiInstrument(std::move(identification)), physics_(physics) {
    install();
    // install() registers the handlers first; reset() then sets the defaults and publishes them to
    // the bench.
    reset();
}

void Generator33220A::reset() {
    function_ = "SIN";
    frequency_ = 1000;
    emfVpp_ = 0.2;  // 100 mVpp into the default 50 ohm load
    emfOffset_ = 0;
    load_ = 50;
    output_ = false;
    sync_ = true;
    unit_ = Unit::Vpp;
    publish();
}

double Generator33220A::loadFactor() const {
    // Divider formed by the source's output resistance and the load; an infinite load gets the
    // full open-circuit voltage, a factor of 1.
    return std::isinf(load_) ? 1.0 : load_ / (load_ + SineSource::kOutputResistance);
}

double Generator33220A::displayedAmplitude() const {
    const double vpp = emfVpp_ * loadFactor();
    switch (unit_) {
        case Unit::Vpp:
            return vpp;
        case Unit::Vrms:
            return vpp / (2 * std::sqrt(2.0));
        // Sine power into the load, relative to one milliwatt: 0.1 Vpp into 50 ohms is 0.03536
        // Vrms, or 2.5e-5 W, so 10 × log10(0.025) = −16.02 dBm.
        case Unit::Dbm: {
            const double vrms = vpp / (2 * std::sqrt(2.0));
            return 10 * std::log10(vrms * vrms / load_ / 1e-3);
        }
    }
    // Reached only if unit_ holds a value outside the enumeration.
    return vpp;
}

// Returns false only for dBm with an infinite load, where power is undefined; an out-of-range
// value still succeeds after being reported and clamped.
bool Generator33220A::setAmplitude(double value, Unit unit) {
    double vpp = value;
    if (unit == Unit::Vrms) vpp = value * 2 * std::sqrt(2.0);
    if (unit == Unit::Dbm) {
        if (std::isinf(load_)) return false;
        // Inverse of the dBm formula in displayedAmplitude(): milliwatts times the load gives Vrms
        // squared, and 2√2 times Vrms gives Vpp.
        vpp = std::sqrt(std::pow(10.0, value / 10) * 1e-3 * load_) * 2 * std::sqrt(2.0);
    }
    double emf = vpp / loadFactor();
    // The limits are those of the output stage: 10 mVpp to 10 Vpp into 50 ohms.
    const double lo = 2 * kMinVppInto50, hi = 2 * kMaxVppInto50;
    // Compared as open-circuit volts, twice the 50-ohm figures: 0.02 to 20 Vpp.
    if (emf < lo || emf > hi) {
        dataOutOfRange();
        emf = std::clamp(emf, lo, hi);
    }
    emfVpp_ = emf;
    // A larger amplitude can push offset plus half the swing past the limit, so the offset is
    // pulled back here.
    clampOffset();
    return true;
}

void Generator33220A::clampOffset() {
    const double maxPeak = 2 * kMaxPeakInto50;
    // The open-circuit limit is 10 V peak, with a small tolerance for rounding. Example: an offset
    // of 8 V with 6 Vpp peaks at 11 V, so the offset becomes 10 − 3 = 7 V and keeps its sign.
    if (std::abs(emfOffset_) + emfVpp_ / 2 > maxPeak + 1e-12) {
        pushError(-221, "Settings conflict;offset changed due to amplitude");
        emfOffset_ = std::copysign(std::max(0.0, maxPeak - emfVpp_ / 2), emfOffset_);
    }
}

void Generator33220A::setOffset(double displayedOffset) {
    // The displayed offset is at the load; dividing by loadFactor() stores it open-circuit. Unlike
    // clampOffset(), an overflow here is reported as out of range.
    emfOffset_ = displayedOffset / loadFactor();
    const double maxPeak = 2 * kMaxPeakInto50;
    if (std::abs(emfOffset_) + emfVpp_ / 2 > maxPeak + 1e-12) {
        dataOutOfRange();
        emfOffset_ = std::copysign(std::max(0.0, maxPeak - emfVpp_ / 2), emfOffset_);
    }
}

QByteArray Generator33220A::number(double v) const {
    return formatScientific(v, 15);
}

void Generator33220A::publish() {
    // Without a bench nothing is wired, so the state stays local.
    if (!physics_) return;
    // Only a sine with the output on drives the bench; any other function leaves the bench source
    // off.
    physics_->source.on = output_ && function_ == "SIN";
    physics_->source.frequency = frequency_;
    physics_->source.openCircuitPeak = emfVpp_ / 2;
    physics_->source.offset = emfOffset_;
}

void Generator33220A::install() {
    on("APPLy:SINusoid", [this](const Request& r) {
        double f = frequency_;
        // Frequency, amplitude and offset are positional, and an absent one or DEFault keeps the
        // current value. A non-numeric frequency aborts before anything changes.
        if (r.params().size() >= 1 && !keywordIs(r.param(0), "DEFault")) {
            if (keywordIs(r.param(0), "MINimum")) {
                f = kMinFrequency;
            } else if (keywordIs(r.param(0), "MAXimum")) {
                f = kMaxSineFrequency;
            } else if (!numberParam(r, 0, &f)) {
                return;
            }
        }
        if (f < kMinFrequency || f > kMaxSineFrequency) {
            dataOutOfRange();
            f = std::clamp(f, kMinFrequency, kMaxSineFrequency);
        }
        function_ = "SIN";
        frequency_ = f;
        if (r.params().size() >= 2 && !keywordIs(r.param(1), "DEFault")) {
            // The amplitude may carry its own unit ("1.0 VRMS"), which wins over VOLT:UNIT
            // for this command.
            QByteArray text = r.param(1).trimmed();
            Unit unit = unit_;
            const struct {
                const char* suffix;
                Unit unit;
            } kUnits[] = {{"VRMS", Unit::Vrms}, {"VPP", Unit::Vpp}, {"DBM", Unit::Dbm}};
            for (const auto& u : kUnits) {
                if (text.toUpper().endsWith(u.suffix)) {
                    text.chop(qsizetype(qstrlen(u.suffix)));
                    unit = u.unit;
                    break;
                }
            }
            const auto a = parseScpiNumber(text.trimmed());
            if (!a) return pushError(-104, "Data type error");
            if (!setAmplitude(*a, unit)) pushError(-221, "Settings conflict");
        }
        if (r.params().size() >= 3 && !keywordIs(r.param(2), "DEFault")) {
            double o = 0;
            if (!numberParam(r, 2, &o)) return;
            setOffset(o);
        }
        // APPLy switches the output on.
        output_ = true;
        publish();
    });
    on("APPLy?", [this](const Request&) {
        reply("\"" + function_ + " " + number(frequency_) + "," + number(displayedAmplitude()) +
              "," + number(emfOffset_ * loadFactor()) + "\"");
    });
    on("[SOURce]:FUNCtion", [this](const Request& r) {
        // The stored name is the keyword's short form, made of its uppercase letters: SINusoid
        // becomes SIN and USER stays USER.
        static const char* const kFunctions[] = {"SINusoid", "SQUare", "RAMP", "PULSe",
                                                 "NOISe",    "DC",     "USER"};
        for (const char* f : kFunctions) {
            if (keywordIs(r.param(0), f)) {
                QByteArray shortForm;
                for (const char* c = f; *c; ++c) {
                    if (std::isupper(static_cast<unsigned char>(*c))) shortForm.append(*c);
                }
                function_ = shortForm;
                publish();
                return;
            }
        }
        badParameter();
    });
    on("[SOURce]:FUNCtion?", [this](const Request&) { reply(function_); });
    on("[SOURce]:FREQuency", [this](const Request& r) {
        double f = 0;
        if (!numberParam(r, 0, &f)) return;
        if (f < kMinFrequency || f > kMaxSineFrequency) {
            dataOutOfRange();
            f = std::clamp(f, kMinFrequency, kMaxSineFrequency);
        }
        frequency_ = f;
        publish();
    });
    on("[SOURce]:FREQuency?", [this](const Request&) { reply(number(frequency_)); });
    on("[SOURce]:VOLTage", [this](const Request& r) {
        double a = 0;
        if (!numberParam(r, 0, &a)) return;
        // A bare number is read in the current VOLTage:UNIT.
        if (!setAmplitude(a, unit_)) pushError(-221, "Settings conflict");
        publish();
    });
    on("[SOURce]:VOLTage?", [this](const Request&) { reply(number(displayedAmplitude())); });
    on("[SOURce]:VOLTage:OFFSet", [this](const Request& r) {
        double o = 0;
        if (!numberParam(r, 0, &o)) return;
        setOffset(o);
        publish();
    });
    // Reported as seen at the load, like the amplitude.
    on("[SOURce]:VOLTage:OFFSet?",
       [this](const Request&) { reply(number(emfOffset_ * loadFactor())); });
    on("[SOURce]:VOLTage:UNIT", [this](const Request& r) {
        if (keywordIs(r.param(0), "VPP")) {
            unit_ = Unit::Vpp;
        } else if (keywordIs(r.param(0), "VRMS")) {
            unit_ = Unit::Vrms;
        } else if (keywordIs(r.param(0), "DBM")) {
            // dBm means nothing into an open circuit.
            if (std::isinf(load_)) {
                pushError(-221, "Settings conflict;units changed to Vpp due to high-Z load");
                unit_ = Unit::Vpp;
            } else {
                unit_ = Unit::Dbm;
            }
        } else {
            badParameter();
        }
    });
    on("[SOURce]:VOLTage:UNIT?", [this](const Request&) {
        reply(unit_ == Unit::Vpp ? "VPP" : unit_ == Unit::Vrms ? "VRMS" : "DBM");
    });
    on("OUTPut", [this](const Request& r) {
        bool v = false;
        if (!boolParam(r, 0, &v)) return;
        output_ = v;
        publish();
    });
    on("OUTPut?", [this](const Request&) { reply(output_ ? "1" : "0"); });
    on("OUTPut:LOAD", [this](const Request& r) {
        double ohms = 0;
        // INFinity and MAXimum both select an open circuit; a number must lie within 1 ohm to 10
        // kilohms.
        if (keywordIs(r.param(0), "INFinity") || keywordIs(r.param(0), "MAXimum")) {
            ohms = kInfinity;
        } else if (keywordIs(r.param(0), "MINimum")) {
            ohms = 1;
        } else if (!numberParam(r, 0, &ohms)) {
            return;
        } else if (ohms < 1 || ohms > 10e3) {
            dataOutOfRange();
            ohms = std::clamp(ohms, 1.0, 10e3);
        }
        // The open-circuit output stays; the displayed amplitude follows the new load.
        load_ = ohms;
        // Unlike VOLTage:UNIT, this fallback from dBm to Vpp pushes no error. No publish is needed
        // because the open-circuit values are unchanged.
        if (unit_ == Unit::Dbm && std::isinf(load_)) unit_ = Unit::Vpp;
    });
    on("OUTPut:LOAD?", [this](const Request&) {
        // An infinite load is answered with the 9.9E+37 value.
        reply(std::isinf(load_) ? QByteArray("+9.900000000000000E+37") : number(load_));
    });
    on("OUTPut:SYNC", [this](const Request& r) {
        bool v = false;
        if (boolParam(r, 0, &v)) sync_ = v;
    });
    on("OUTPut:SYNC?", [this](const Request&) { reply(sync_ ? "1" : "0"); });
    on("SYSTem:KLOCk[:STATe]", [this](const Request& r) {
        bool v = false;
        if (boolParam(r, 0, &v)) keyLock_ = v;
    });
    on("SYSTem:KLOCk[:STATe]?", [this](const Request&) { reply(keyLock_ ? "1" : "0"); });
    // Accepted and ignored, like the two commands below.
    on("SYSTem:LOCal", [](const Request&) {});
    on("SYSTem:REMote", [](const Request&) {});
    on("SYSTem:BEEPer", [](const Request&) {});
}

}  // namespace sim
