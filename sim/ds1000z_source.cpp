/*
 * Implements the signal-source commands of the DS1000Z-S models by keeping the settings of two
 * sources in source_. Each handler first resolves the source from the header's suffix, refuses any
 * other number with error -114, then validates and stores the value. Numeric settings outside the
 * instrument's limits are reported with dataOutOfRange() and stored clamped rather than dropped.
 * Only changes to source 1 go on to publishSource(), which copies them into the bench physics when
 * the scope is configured to drive the bench.
 */
#include <algorithm>
#include <cctype>

#include "sim/ds1000z.h"
#include "sim/numbers.h"

// The two-channel signal source of the DS1000Z-S models. Its commands may start with
// :SOURce<n> or leave it out (source 1): ":SOUR1:FREQ 1000" and ":FREQ 1000" are the same.
namespace sim {

void Ds1000Z::publishSource() {
    // Models that do not drive the bench, or that have no bench, only keep the settings for the
    // queries.
    if (!options_.drivesBench || !benchPhysics_) return;
    // The amplitude set is what the load the source was told about receives; into the
    // bench's high-impedance inputs the 50 ohm setting gives twice that.
    const Source& s = source_[0];
    // The bench takes an open-circuit signal: 2 Vpp set with the 50 ohm setting is a 4 V EMF, so
    // openCircuitPeak is 2 V; the same 2 Vpp into high impedance gives a 1 V peak. The offset
    // doubles the same way.
    const double emf = s.fiftyOhm ? 2 * s.vpp : s.vpp;
    // Only the sine drives the bench; choosing any other function turns the bench source off while
    // keeping its frequency and level.
    benchPhysics_->source.on = s.on && s.function == "SIN";
    benchPhysics_->source.frequency = s.frequency;
    benchPhysics_->source.openCircuitPeak = emf / 2;
    benchPhysics_->source.offset = s.fiftyOhm ? 2 * s.offset : s.offset;
}

void Ds1000Z::installSource() {
    // Source 1 or 2; the others are refused.
    auto source = [this](const Request& r) -> Source* {
        const int n = r.suffix(0);
        // A null result means the error has already been pushed; each handler then returns without
        // changing anything.
        if (n == 1 || n == 2) return &source_[std::size_t(n - 1)];
        pushError(-114, "Header suffix out of range");
        return nullptr;
    };
    auto changed = [this](const Source* s) {
        // Source 2 is stored and answered in queries only; it never reaches the bench.
        if (s == &source_[0]) publishSource();
    };
    on("[SOURce#]:OUTPut#[:STATe]", [=, this](const Request& r) {
        Source* s = source(r);
        bool v = false;
        if (s && boolParam(r, 0, &v)) {
            s->on = v;
            changed(s);
        }
    });
    on("[SOURce#]:OUTPut#[:STATe]?", [=, this](const Request& r) {
        if (const Source* s = source(r)) reply(s->on ? "ON" : "OFF");
    });
    on("[SOURce#]:OUTPut#:IMPedance", [=, this](const Request& r) {
        Source* s = source(r);
        if (!s) return;
        // Switching the impedance keeps the stored amplitude, so the bench signal changes: 5 Vpp
        // switched to FIFTy publishes a 10 V EMF even though 5 V exceeds the 2.5 V limit for that
        // setting.
        if (keywordIs(r.param(0), "OMEG")) {
            s->fiftyOhm = false;
        } else if (keywordIs(r.param(0), "FIFTy")) {
            s->fiftyOhm = true;
        } else {
            return badParameter();
        }
        changed(s);
    });
    on("[SOURce#]:OUTPut#:IMPedance?", [=, this](const Request& r) {
        if (const Source* s = source(r)) reply(s->fiftyOhm ? "FIFT" : "OMEG");
    });
    on("[SOURce#]:FUNCtion[:SHAPe]", [=, this](const Request& r) {
        Source* s = source(r);
        if (!s) return;
        for (const char* m : {"SINusoid", "SQUare", "RAMP", "PULSe", "NOISe", "DC"}) {
            if (keywordIs(r.param(0), m)) {
                QByteArray f;
                // The stored name is the table entry's upper-case letters, its short form:
                // "SINusoid" becomes "SIN", "PULSe" becomes "PULS", "DC" stays "DC". "SIN" is what
                // publishSource() checks for.
                for (const char* c = m; *c; ++c) {
                    if (std::isupper(static_cast<unsigned char>(*c))) f.append(*c);
                }
                s->function = f;
                changed(s);
                return;
            }
        }
        badParameter();
    });
    on("[SOURce#]:FUNCtion[:SHAPe]?", [=, this](const Request& r) {
        if (const Source* s = source(r)) reply(s->function);
    });
    on("[SOURce#]:FREQuency[:FIXed]", [=, this](const Request& r) {
        Source* s = source(r);
        double v = 0;
        if (!s || !numberParam(r, 0, &v)) return;
        // A sine from 0.1 Hz to 25 MHz.
        if (v < 0.1 || v > 25e6) {
            dataOutOfRange();
            v = std::clamp(v, 0.1, 25e6);
        }
        s->frequency = v;
        changed(s);
    });
    on("[SOURce#]:FREQuency[:FIXed]?", [=, this](const Request& r) {
        if (const Source* s = source(r)) reply(number(s->frequency));
    });
    on("[SOURce#]:VOLTage[:LEVel][:IMMediate][:AMPLitude]", [=, this](const Request& r) {
        Source* s = source(r);
        double v = 0;
        if (!s || !numberParam(r, 0, &v)) return;
        // 20 mVpp to 5 Vpp into high impedance, half of it into 50 ohms.
        const double hi = s->fiftyOhm ? 2.5 : 5.0;
        const double lo = s->fiftyOhm ? 0.01 : 0.02;
        if (v < lo || v > hi) {
            dataOutOfRange();
            v = std::clamp(v, lo, hi);
        }
        s->vpp = v;
        changed(s);
    });
    on("[SOURce#]:VOLTage[:LEVel][:IMMediate][:AMPLitude]?", [=, this](const Request& r) {
        if (const Source* s = source(r)) reply(number(s->vpp));
    });
    on("[SOURce#]:VOLTage[:LEVel][:IMMediate]:OFFSet", [=, this](const Request& r) {
        Source* s = source(r);
        double v = 0;
        if (!s || !numberParam(r, 0, &v)) return;
        s->offset = v;
        changed(s);
    });
    on("[SOURce#]:VOLTage[:LEVel][:IMMediate]:OFFSet?", [=, this](const Request& r) {
        if (const Source* s = source(r)) reply(number(s->offset));
    });
}

}  // namespace sim
