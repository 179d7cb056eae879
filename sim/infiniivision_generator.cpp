/*
 * Registers the SCPI handlers for the built-in waveform generator (WGEN) and the frequency
 * response analysis (FRANalysis) of an InfiniiVision scope. Each WGEN setter stores its value in
 * the scope's own fields and then calls publishGenerator, which copies the settings onto the
 * bench's signal source. The FRANalysis handlers write straight into the analysis object that
 * analysis_ owns. Numbers outside their range raise a data-out-of-range error and are then clamped
 * and applied rather than refused.
 */
#include <algorithm>
#include <cctype>

#include "sim/block.h"
#include "sim/fran.h"
#include "sim/infiniivision.h"
#include "sim/numbers.h"

// The built-in waveform generator and the frequency response analysis of the InfiniiVision
// scopes.
namespace sim {

namespace {
// Accepts "CHAN1", "CHANNEL2" and the like in any letter case, with surrounding whitespace; only
// channels 1 and 2 match, and *channel is left untouched when nothing matches.
bool channelParam(const QByteArray& p, int* channel) {
    const QByteArray u = p.trimmed().toUpper();
    for (int n : {1, 2}) {
        if (u == "CHAN" + QByteArray::number(n) || u == "CHANNEL" + QByteArray::number(n)) {
            *channel = n;
            return true;
        }
    }
    return false;
}
}  // namespace

// Returns early unless this scope's generator was set up to drive the bench and a bench exists; in
// that case the WGEN settings are only stored.
void InfiniiVision::publishGenerator() {
    if (!wgenDrivesBench_ || !physics_) return;
    // The generator's amplitude is what the load it was told about receives; into the bench's
    // high-impedance inputs the 50 ohm setting gives twice that.
    const double emf = wgenFiftyOhm_ ? 2 * wgenVpp_ : wgenVpp_;
    // Only the sine function reaches the bench; any other function leaves the bench source off
    // even with the output enabled.
    physics_->source.on = wgenOutput_ && wgenFunction_ == "SIN";
    physics_->source.frequency = wgenFrequency_;
    // For example, 0.5 Vpp with the 50 ohm setting gives an emf of 1.0 V and a peak of 0.5 V,
    // while the one-meg setting gives a peak of 0.25 V; the offset is doubled the same way.
    physics_->source.openCircuitPeak = emf / 2;
    physics_->source.offset = wgenFiftyOhm_ ? 2 * wgenOffset_ : wgenOffset_;
}

void InfiniiVision::installGenerator() {
    on("WGEN:FUNCtion", [this](const Request& r) {
        // The stored name is built from the uppercase letters of the matched long form, so
        // "SINusoid" becomes "SIN", the value publishGenerator tests; an unknown keyword leaves
        // the function unchanged.
        for (const char* m : {"SINusoid", "SQUare", "RAMP", "PULSe", "NOISe", "DC"}) {
            if (keywordIs(r.param(0), m)) {
                QByteArray s;
                for (const char* c = m; *c; ++c) {
                    if (std::isupper(static_cast<unsigned char>(*c))) s.append(*c);
                }
                wgenFunction_ = s;
                publishGenerator();
                return;
            }
        }
        badParameter();
    });
    on("WGEN:FUNCtion?", [this](const Request&) { reply(wgenFunction_); });
    on("WGEN:FREQuency", [this](const Request& r) {
        double v = 0;
        if (!numberParam(r, 0, &v)) return;
        // The error is raised but the clamped value is still applied, so 30e6 becomes 20e6.
        if (v < 0.1 || v > 20e6) {
            dataOutOfRange();
            v = std::clamp(v, 0.1, 20e6);
        }
        wgenFrequency_ = v;
        publishGenerator();
    });
    on("WGEN:FREQuency?", [this](const Request&) { reply(nr3(wgenFrequency_)); });
    on("WGEN:VOLTage", [this](const Request& r) {
        double v = 0;
        if (!numberParam(r, 0, &v)) return;
        // The limits follow the load setting in force at this moment: 0.01 to 2.5 V for 50 ohm,
        // 0.02 to 5 V for one meg; a later load change leaves the stored amplitude as it is.
        const double hi = wgenFiftyOhm_ ? 2.5 : 5.0;
        const double lo = wgenFiftyOhm_ ? 0.01 : 0.02;
        if (v < lo || v > hi) {
            dataOutOfRange();
            v = std::clamp(v, lo, hi);
        }
        wgenVpp_ = v;
        publishGenerator();
    });
    on("WGEN:VOLTage?", [this](const Request&) { reply(nr3(wgenVpp_)); });
    on("WGEN:VOLTage:OFFSet", [this](const Request& r) {
        double v = 0;
        // The offset is taken as given, with no range check.
        if (!numberParam(r, 0, &v)) return;
        wgenOffset_ = v;
        publishGenerator();
    });
    on("WGEN:VOLTage:OFFSet?", [this](const Request&) { reply(nr3(wgenOffset_)); });
    on("WGEN:OUTPut", [this](const Request& r) {
        bool v = false;
        if (!boolParam(r, 0, &v)) return;
        wgenOutput_ = v;
        publishGenerator();
    });
    on("WGEN:OUTPut?", [this](const Request&) { reply(wgenOutput_ ? "1" : "0"); });
    on("WGEN:OUTPut:LOAD", [this](const Request& r) {
        if (keywordIs(r.param(0), "ONEMeg")) {
            wgenFiftyOhm_ = false;
        } else if (keywordIs(r.param(0), "FIFTy")) {
            wgenFiftyOhm_ = true;
        } else {
            // An unknown load keyword returns before publishGenerator, so the bench keeps its
            // previous source.
            return badParameter();
        }
        publishGenerator();
    });
    on("WGEN:OUTPut:LOAD?", [this](const Request&) { reply(wgenFiftyOhm_ ? "FIFT" : "ONEM"); });
}

void InfiniiVision::installAnalysis() {
    // The pointer is read once and captured by every handler, which dereference it without a
    // check, so this must run only after analysis_ has been created.
    FrequencyResponseAnalysis* fra = analysis_.get();
    on("FRANalysis:ENABle", [this, fra](const Request& r) {
        bool v = false;
        if (boolParam(r, 0, &v)) fra->enabled = v;
    });
    on("FRANalysis:ENABle?", [this, fra](const Request&) { reply(fra->enabled ? "1" : "0"); });
    on("FRANalysis:FREQuency:STARt", [this, fra](const Request& r) {
        double v = 0;
        if (!numberParam(r, 0, &v)) return;
        // Start and stop are each clamped on their own; nothing here keeps start below stop.
        if (v < FrequencyResponseAnalysis::kMinFrequency ||
            v > FrequencyResponseAnalysis::kMaxFrequency)
            dataOutOfRange();
        fra->start = std::clamp(v, FrequencyResponseAnalysis::kMinFrequency,
                                FrequencyResponseAnalysis::kMaxFrequency);
    });
    on("FRANalysis:FREQuency:STARt?", [this, fra](const Request&) { reply(nr3(fra->start)); });
    on("FRANalysis:FREQuency:STOP", [this, fra](const Request& r) {
        double v = 0;
        if (!numberParam(r, 0, &v)) return;
        if (v < FrequencyResponseAnalysis::kMinFrequency ||
            v > FrequencyResponseAnalysis::kMaxFrequency)
            dataOutOfRange();
        fra->stop = std::clamp(v, FrequencyResponseAnalysis::kMinFrequency,
                               FrequencyResponseAnalysis::kMaxFrequency);
    });
    on("FRANalysis:FREQuency:STOP?", [this, fra](const Request&) { reply(nr3(fra->stop)); });
    on("FRANalysis:SOURce:INPut", [this, fra](const Request& r) {
        int c = 0;
        if (channelParam(r.param(0), &c)) {
            fra->input = c;
        } else {
            badParameter();
        }
    });
    on("FRANalysis:SOURce:INPut?",
       [this, fra](const Request&) { reply("CHAN" + QByteArray::number(fra->input)); });
    on("FRANalysis:SOURce:OUTPut", [this, fra](const Request& r) {
        int c = 0;
        if (channelParam(r.param(0), &c)) {
            fra->output = c;
        } else {
            badParameter();
        }
    });
    on("FRANalysis:SOURce:OUTPut?",
       [this, fra](const Request&) { reply("CHAN" + QByteArray::number(fra->output)); });
    on("FRANalysis:SWEep:POINts", [this, fra](const Request& r) {
        double v = 0;
        if (!numberParam(r, 0, &v)) return;
        // The count is compared as a double and then clamped to an integer in the same range.
        if (v < FrequencyResponseAnalysis::kMinPoints || v > FrequencyResponseAnalysis::kMaxPoints)
            dataOutOfRange();
        fra->points = clampedInt(v, FrequencyResponseAnalysis::kMinPoints,
                                 FrequencyResponseAnalysis::kMaxPoints);
    });
    on("FRANalysis:SWEep:POINts?",
       [this, fra](const Request&) { reply(formatSignedInteger(fra->points)); });
    on("FRANalysis:WGEN:VOLTage", [this, fra](const Request& r) {
        double v = 0;
        if (!numberParam(r, 0, &v)) return;
        // The upper limit follows the analysis's own load setting, not the one set through
        // WGEN:OUTPut:LOAD.
        const double hi = fra->fiftyOhm ? 2.5 : 5.0;
        // The lower limit is 0.01 V for either load.
        if (v < 0.01 || v > hi) dataOutOfRange();
        fra->vpp = std::clamp(v, 0.01, hi);
    });
    on("FRANalysis:WGEN:VOLTage?", [this, fra](const Request&) { reply(nr3(fra->vpp)); });
    on("FRANalysis:WGEN:LOAD", [this, fra](const Request& r) {
        if (keywordIs(r.param(0), "ONEMeg")) {
            fra->fiftyOhm = false;
        } else if (keywordIs(r.param(0), "FIFTy")) {
            fra->fiftyOhm = true;
        } else {
            badParameter();
        }
    });
    on("FRANalysis:WGEN:LOAD?",
       [this, fra](const Request&) { reply(fra->fiftyOhm ? "FIFT" : "ONEM"); });
    on("FRANalysis:RUN", [this, fra](const Request&) {
        // Running the analysis turns it on. The run is an overlapped operation: the parser goes
        // on, and *OPC / *OPC? report its end.
        fra->enabled = true;
        fra->run();
    });
    on("FRANalysis:DATA?",
       [this, fra](const Request&) { replyBlock(definiteBlock(fra->table(), 8)); });
}

}  // namespace sim
