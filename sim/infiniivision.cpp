/*
 * Simulates an InfiniiVision oscilloscope as SCPI handlers over shared state. That state covers
 * two channel settings, the timebase, trigger, acquisition and waveform settings, and an optional
 * built-in generator and frequency response analysis. Acquisitions capture a frame from the bench
 * physics: while running, every read of frame() takes a new one, and while stopped the last frame
 * stays. Waveform data, measurements and the preamble all sample that frame through
 * channelVolts(). channelVolts() quantizes to the 16-bit word the record carries and marks clipped
 * and out-of-record samples, over a ten-division window that screenWindow() derives from the
 * timebase.
 */
#include "sim/infiniivision.h"

#include <algorithm>
#include <cmath>

#include "sim/block.h"
#include "sim/fran.h"
#include "sim/numbers.h"

namespace sim {

namespace {
constexpr int kScreenPoints = 1000;   // the measurement and NORMal waveform record
constexpr int kMemoryPoints = 62500;  // what a stopped acquisition holds for RAW/MAXimum
// Values at or above this magnitude are answered as the 9.9E+37 invalid marker.
constexpr double kInvalid = 9.9e37;
// Per-sample state produced by channelVolts(); the byte and word formats encode the states other
// than valid as reserved codes.
enum SampleState { kValid = 0, kClippedLow = 1, kClippedHigh = 2, kHole = 3 };
}  // namespace

InfiniiVision::InfiniiVision(Model model, BenchPhysics* physics, bool wgenDrivesBench)
    : ScpiInstrument(model.identification),
      model_(std::move(model)),
      physics_(physics),
      wgenDrivesBench_(wgenDrivesBench) {
    installChannels();
    installTimebaseAndTrigger();
    installAcquisition();
    installWaveform();
    installMeasurements();
    if (model_.hasGenerator) installGenerator();
    if (model_.hasAnalysis) {
        // The analysis reads the same bench. It is created before reset() below, so that reset()
        // resets it too.
        analysis_ = std::make_unique<FrequencyResponseAnalysis>(physics_);
        installAnalysis();
    }
    reset();
    // A bench is wired and set up before the program starts: both channels shown.
    channels_[1].display = true;
}

InfiniiVision::~InfiniiVision() = default;

bool InfiniiVision::executeUnmatched(const ProgramUnit& unit) {
    // Only WGEN commands on a model without a generator are handled here, as a hardware error;
    // returning false leaves every other unmatched unit unhandled.
    if (model_.hasGenerator || unit.nodes.isEmpty() || !keywordIs(unit.nodes[0], "WGEN"))
        return false;
    pushError(-241, "Hardware missing");
    return true;
}

bool InfiniiVision::operationPending() const {
    // True while a frequency response sweep still has points not yet due.
    return analysis_ && analysis_->running();
}

void InfiniiVision::reset() {
    // Index 0 holds channel 1 and index 1 holds channel 2, the mapping every lookup in this file
    // uses.
    channels_ = {};
    channels_[1].display = false;
    timeScale_ = 100e-6;
    timePosition_ = 0;
    timeMode_ = "MAIN";
    trigger_ = {};
    triggerCoupling_ = "DC";
    acquireType_ = "NORM";
    averageCount_ = 8;
    running_ = true;
    waveformSource_ = 1;
    format_ = Format::Byte;
    lsbFirst_ = false;
    pointsMode_ = PointsMode::Normal;
    points_ = kScreenPoints;
    measureSources_[0] = 1;
    measureSources_[1] = 2;
    wgenOutput_ = false;
    wgenFunction_ = "SIN";
    wgenFrequency_ = 1000;
    wgenVpp_ = 0.5;
    wgenOffset_ = 0;
    wgenFiftyOhm_ = false;
    if (analysis_) analysis_->reset();
    publishGenerator();
    acquire();
}

QByteArray InfiniiVision::nr3(double v) const {
    // Non-finite and huge values become the invalid marker; other values get 5 digits of
    // scientific notation.
    if (!std::isfinite(v) || std::abs(v) >= kInvalid) return "+9.9E+37";
    return formatScientific(v, 5);
}

// ---- acquisition ---------------------------------------------------------------------------

InfiniiVision::Window InfiniiVision::screenWindow(int points) const {
    // Ten divisions centred on the time position: 100 µs/div with 1000 points gives t0 = −500 µs
    // and dt = 1 µs.
    Window w;
    w.points = points;
    w.t0 = timePosition_ - 5 * timeScale_;
    w.dt = 10 * timeScale_ / points;
    return w;
}

void InfiniiVision::acquire() {
    ++acquisitions_;
    const int source = trigger_.source;
    // Channel 2 triggers from its own settings; channel 1 and the external source (0) both use
    // channel 1's settings.
    const ChannelSettings& trigChannel = channels_[std::size_t(source == 2)];
    CaptureFrame next = captureFrame(*physics_, trigger_, trigChannel, kAcCutoff, acquisitions_);
    // In NORMal sweep nothing is acquired without a trigger: the last record stays.
    if (trigger_.normalSweep && !next.triggered && acquisitions_ > 1) return;
    frame_ = next;
    // The window is remembered at the timebase of this capture. If the timebase moves while
    // stopped, samples outside it later become holes.
    frameWindow_ = screenWindow(kMemoryPoints);
}

const CaptureFrame& InfiniiVision::frame() {
    // holdFrame_ suppresses the re-acquisition so that several reads can share one frame.
    if (running_ && !holdFrame_) acquire();
    return frame_;
}

int InfiniiVision::recordPoints() const {
    // Up to 62500 points only in MAXimum or RAW mode while stopped; otherwise at most 1000, and
    // never fewer than 100. Example: 62500 requested while running gives 1000.
    const int cap =
        (pointsMode_ != PointsMode::Normal && !running_) ? kMemoryPoints : kScreenPoints;
    return std::clamp(points_, 100, cap);
}

std::vector<double> InfiniiVision::channelVolts(int channel, const Window& w,
                                                std::vector<int>* states) {
    const ChannelSettings& c = channels_[std::size_t(channel == 2)];
    // A copy, so the noise reduction below never reaches frame_; for example, a count of 8 divides
    // the noise by about 2.83.
    CaptureFrame f = frame();
    // Averaging shrinks the noise by the square root of the count.
    if (acquireType_ == "AVER") f.physics.noiseRms /= std::sqrt(double(averageCount_));
    std::vector<double> volts = sampleVolts(f, channel, c, kAcCutoff, w.t0, w.dt, w.points);
    states->assign(volts.size(), kValid);
    // 8-bit converter: 25 codes per division around code 128; in AVERage and HRESolution the
    // record carries more bits than the converter has.
    const bool fine = acquireType_ == "AVER" || acquireType_ == "HRES";
    // Volts per step of the 16-bit word; one converter code spans 256 word steps.
    const double yincWord = c.scale / kCodesPerDivision / 256;
    // With 256, words are rounded to whole converter codes, keeping 8-bit resolution; with 1, all
    // 16 bits survive.
    const double lsb = fine ? 1 : 256;
    const double spanEnd = frameWindow_.t0 + frameWindow_.dt * frameWindow_.points;
    for (std::size_t i = 0; i < volts.size(); ++i) {
        const double t = w.t0 + double(i) * w.dt;
        // A stopped record only covers what was on screen when it was taken.
        if (t < frameWindow_.t0 - 1e-15 || t > spanEnd + 1e-15) {
            (*states)[i] = kHole;
            volts[i] = std::nan("");
            continue;
        }
        const double v = volts[i];
        // Word 32768 sits at the channel offset, and each yincWord of difference moves the word
        // one step.
        const double word = std::round((32768 + (v - c.offset) / yincWord) / lsb) * lsb;
        // Anything beyond 0x0200..0xFE00 is flagged as clipped and then held at that limit, so
        // clipped volts read as the edge of the converter range.
        if (word < 0x0200) {
            (*states)[i] = kClippedLow;
        } else if (word > 0xFE00) {
            (*states)[i] = kClippedHigh;
        }
        volts[i] = (std::clamp(word, double(0x0200), double(0xFE00)) - 32768) * yincWord + c.offset;
    }
    return volts;
}

QByteArray InfiniiVision::waveformData(int channel) {
    const ChannelSettings& c = channels_[std::size_t(channel == 2)];
    // A hidden channel yields no data, which the DATA? handler reports as an error.
    if (!c.display) return QByteArray();
    const Window w = screenWindow(recordPoints());
    std::vector<int> states;
    const std::vector<double> volts = channelVolts(channel, w, &states);
    const double yincWord = c.scale / kCodesPerDivision / 256;
    QByteArray data;
    if (format_ == Format::Ascii) {
        for (std::size_t i = 0; i < volts.size(); ++i) {
            if (i) data += ',';
            // ASCII carries volts directly, with the invalid marker for holes and clipped samples.
            data += states[i] == kValid ? formatScientific(volts[i], 6) : QByteArray("+9.9E+37");
        }
        return data;
    }
    data.reserve(qsizetype(volts.size()) * (format_ == Format::Word ? 2 : 1));
    for (std::size_t i = 0; i < volts.size(); ++i) {
        int word = 0;
        switch (states[i]) {
            case kHole:
                word = 0x0000;
                break;
            case kClippedLow:
                word = 0x0001;
                break;
            case kClippedHigh:
                word = 0xFFFF;
                break;
            default:
                // Rebuilt from the already quantized volts, so this lands back on the same word.
                word = int(std::lround((volts[i] - c.offset) / yincWord + 32768));
        }
        if (format_ == Format::Byte) {
            // Bytes are the word's top 8 bits, rounded and kept within 2..254, so that 0, 1 and
            // 255 stay reserved for hole, clipped low and clipped high. Example: word 32768 gives
            // (32768 + 128) >> 8 = 128.
            const int byte = states[i] == kHole          ? 0
                             : states[i] == kClippedLow  ? 1
                             : states[i] == kClippedHigh ? 255
                                                         : std::clamp((word + 128) >> 8, 2, 254);
            data += char(byte);
        } else if (lsbFirst_) {
            data += char(word & 0xFF);
            data += char(word >> 8);
        } else {
            data += char(word >> 8);
            data += char(word & 0xFF);
        }
    }
    return data;
}

// Ten comma-separated fields: format, type, points, count, x increment, x origin, x reference, y
// increment, y origin and y reference. The single-field query handlers read fields 6 to 9 by
// position, so this order matters.
QByteArray InfiniiVision::preamble() {
    const ChannelSettings& c = channels_[std::size_t(waveformSource_ == 2)];
    const int points = recordPoints();
    const Window w = screenWindow(points);
    const int format = format_ == Format::Byte ? 0 : format_ == Format::Word ? 1 : 4;
    const int type = acquireType_ == "PEAK"   ? 1
                     : acquireType_ == "AVER" ? 2
                     : acquireType_ == "HRES" ? 3
                                              : 0;
    const bool byte = format_ == Format::Byte;
    // A byte step spans 256 word steps, hence the larger increment and the reference of 128
    // instead of 32768; ASCII reports the word values.
    const double yinc = c.scale / kCodesPerDivision / (byte ? 1 : 256);
    QList<QByteArray> f;
    f << formatSignedInteger(format) << formatSignedInteger(type) << formatSignedInteger(points)
      << formatSignedInteger(type == 2 ? averageCount_ : 1) << formatScientific(w.dt, 8)
      << formatScientific(w.t0, 8) << formatSignedInteger(0) << formatScientific(yinc, 8)
      << formatScientific(c.offset, 8) << formatSignedInteger(byte ? 128 : 32768);
    return f.join(',');
}

// ---- command tree --------------------------------------------------------------------------

namespace {
bool channelParam(const QByteArray& p, int* channel) {
    // Accepts CHAN1, CHANNEL1, CHAN2 or CHANNEL2 in any case after trimming; spellings in between
    // are refused.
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

void InfiniiVision::installChannels() {
    auto valid = [this](const Request& r) {
        // Only suffix 1 or 2 is accepted; anything else raises -114, and the handler does nothing.
        if (r.suffix() == 1 || r.suffix() == 2) return true;
        pushError(-114, "Header suffix out of range");
        return false;
    };
    auto ch = [this](const Request& r) -> ChannelSettings& {
        // Suffix 2 selects index 1; any other suffix selects index 0.
        return channels_[std::size_t(r.suffix() == 2)];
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
        if (!valid(r) || !numberParam(r, 0, &v)) return;
        // The limits are 1 mV to 5 V per division for a 1:1 probe and scale with the ratio, so a
        // 10:1 probe allows 10 mV to 50 V.
        ch(r).scale = std::clamp(v, 1e-3 * ch(r).probe, 5.0 * ch(r).probe);
    });
    on("CHANnel#:SCALe?", [=, this](const Request& r) {
        if (valid(r)) reply(nr3(ch(r).scale));
    });
    on("CHANnel#:RANGe", [=, this](const Request& r) {
        double v = 0;
        if (!valid(r) || !numberParam(r, 0, &v)) return;
        // The range covers eight divisions, so 8 V gives 1 V/div.
        ch(r).scale = std::clamp(v / 8, 1e-3 * ch(r).probe, 5.0 * ch(r).probe);
    });
    on("CHANnel#:RANGe?", [=, this](const Request& r) {
        if (valid(r)) reply(nr3(8 * ch(r).scale));
    });
    on("CHANnel#:OFFSet", [=, this](const Request& r) {
        double v = 0;
        if (valid(r) && numberParam(r, 0, &v)) ch(r).offset = v;
    });
    on("CHANnel#:OFFSet?", [=, this](const Request& r) {
        if (valid(r)) reply(nr3(ch(r).offset));
    });
    on("CHANnel#:COUPling", [=, this](const Request& r) {
        if (!valid(r)) return;
        if (keywordIs(r.param(0), "AC")) {
            ch(r).acCoupling = true;
        } else if (keywordIs(r.param(0), "DC")) {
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
        // Ratios outside 0.1 to 10000 are refused without any change.
        if (v < 0.1 || v > 10000) return dataOutOfRange();
        // The scale in volts at the tip follows the probe ratio.
        ch(r).scale *= v / ch(r).probe;
        // The old ratio is used in the line above before it is replaced. Example: 1 V/div at 1:1
        // becomes 10 V/div when set to 10:1.
        ch(r).probe = v;
    });
    on("CHANnel#:PROBe?", [=, this](const Request& r) {
        if (valid(r)) reply(nr3(ch(r).probe));
    });
    // The bandwidth limit is accepted and ignored; its query always answers 0, and the impedance
    // query always answers ONEM.
    on("CHANnel#:BWLimit", [](const Request&) {});
    on("CHANnel#:BWLimit?", [this](const Request&) { reply("0"); });
    on("CHANnel#:IMPedance?", [this](const Request&) { reply("ONEM"); });
}

void InfiniiVision::installTimebaseAndTrigger() {
    on("TIMebase:SCALe", [this](const Request& r) {
        double v = 0;
        // Clamped to 5 ns..50 s per division; RANGe below is ten divisions of this scale.
        if (numberParam(r, 0, &v)) timeScale_ = std::clamp(v, 5e-9, 50.0);
    });
    on("TIMebase:SCALe?", [this](const Request&) { reply(nr3(timeScale_)); });
    on("TIMebase:RANGe", [this](const Request& r) {
        double v = 0;
        if (numberParam(r, 0, &v)) timeScale_ = std::clamp(v / 10, 5e-9, 50.0);
    });
    on("TIMebase:RANGe?", [this](const Request&) { reply(nr3(10 * timeScale_)); });
    on("TIMebase:POSition", [this](const Request& r) {
        double v = 0;
        if (numberParam(r, 0, &v)) timePosition_ = v;
    });
    on("TIMebase:POSition?", [this](const Request&) { reply(nr3(timePosition_)); });
    on("TIMebase:MODE", [this](const Request& r) {
        for (const char* m : {"MAIN", "WINDow", "XY", "ROLL"}) {
            if (keywordIs(r.param(0), m)) {
                // Stored as the first four letters in upper case: WINDow becomes WIND.
                timeMode_ = QByteArray(m).left(4).toUpper();
                return;
            }
        }
        badParameter();
    });
    on("TIMebase:MODE?", [this](const Request&) { reply(timeMode_); });
    on("TIMebase:REFerence", [](const Request&) {});
    on("TIMebase:REFerence?", [this](const Request&) { reply("CENT"); });

    on("TRIGger:MODE", [this](const Request& r) {
        // Only edge triggering exists; any other mode is refused and the state stays unchanged.
        if (!keywordIs(r.param(0), "EDGE")) badParameter();
    });
    on("TRIGger:MODE?", [this](const Request&) { reply("EDGE"); });
    on("TRIGger:SWEep", [this](const Request& r) {
        if (keywordIs(r.param(0), "AUTO")) {
            trigger_.normalSweep = false;
        } else if (keywordIs(r.param(0), "NORMal")) {
            trigger_.normalSweep = true;
        } else {
            badParameter();
        }
    });
    on("TRIGger:SWEep?", [this](const Request&) { reply(trigger_.normalSweep ? "NORM" : "AUTO"); });
    on("TRIGger[:EDGE]:SOURce", [this](const Request& r) {
        int c = 0;
        if (channelParam(r.param(0), &c)) {
            trigger_.source = c;
        } else if (keywordIs(r.param(0), "EXTernal")) {
            // External is kept as source 0, which the query answers as EXT.
            trigger_.source = 0;
        } else {
            badParameter();
        }
    });
    on("TRIGger[:EDGE]:SOURce?", [this](const Request&) {
        reply(trigger_.source == 0 ? "EXT" : "CHAN" + QByteArray::number(trigger_.source));
    });
    on("TRIGger[:EDGE]:SLOPe", [this](const Request& r) {
        if (keywordIs(r.param(0), "POSitive")) {
            trigger_.rising = true;
        } else if (keywordIs(r.param(0), "NEGative")) {
            trigger_.rising = false;
        } else {
            badParameter();
        }
    });
    on("TRIGger[:EDGE]:SLOPe?", [this](const Request&) { reply(trigger_.rising ? "POS" : "NEG"); });
    on("TRIGger[:EDGE]:LEVel", [this](const Request& r) {
        double v = 0;
        if (numberParam(r, 0, &v)) trigger_.level = v;
    });
    on("TRIGger[:EDGE]:LEVel?", [this](const Request&) { reply(nr3(trigger_.level)); });
    on("TRIGger[:EDGE]:COUPling", [this](const Request& r) {
        for (const char* m : {"AC", "DC", "LFReject"}) {
            if (keywordIs(r.param(0), m)) {
                // LFReject is stored as LFR; AC and DC stay as they are.
                triggerCoupling_ = QByteArray(m).left(3).toUpper();
                return;
            }
        }
        badParameter();
    });
    on("TRIGger[:EDGE]:COUPling?", [this](const Request&) { reply(triggerCoupling_.left(3)); });
}

void InfiniiVision::installAcquisition() {
    // RUN only sets the flag; the next frame() read acquires.
    on("RUN", [this](const Request&) { running_ = true; });
    on("STOP", [this](const Request&) {
        // Stopping first takes one last acquisition, so the frozen frame is current.
        if (running_) acquire();
        running_ = false;
    });
    on("SINGle", [this](const Request&) {
        // One acquisition, then stop; in NORMal sweep without a trigger, the previous frame is
        // kept.
        acquire();
        running_ = false;
    });
    on("AUToscale", [this](const Request&) {
        // Like the front-panel key: both channels shown, each scale the 1-2-5 step that puts
        // its peaks about three divisions from the centre (centred on its mean), two periods
        // over the ten divisions, trigger on channel 1's mean, rising, running.
        auto step125 = [](double minimum) {
            double decade = std::pow(10.0, std::floor(std::log10(minimum)));
            for (;; decade *= 10) {
                for (double m : {1.0, 2.0, 5.0}) {
                    if (m * decade >= minimum * (1 - 1e-9)) return m * decade;
                }
            }
        };
        for (int n : {1, 2}) {
            ChannelSettings& c = channels_[std::size_t(n - 1)];
            const ChannelSignal sig = coupledSignal(*physics_, n, c.acCoupling, kAcCutoff);
            const double peak = std::abs(sig.phasor);
            c.display = true;
            // Peak over three divisions, with a 1 mV floor: a 1 V peak asks for 0.333 V/div and
            // gets 0.5 V/div.
            c.scale = std::clamp(step125(std::max(peak, 1e-3) / 3), 1e-3 * c.probe, 5.0 * c.probe);
            c.offset = sig.dc;
        }
        // Two periods over ten divisions, so 1 kHz asks for 200 µs/div. Without a running source
        // the timebase stays as it is.
        if (physics_->source.on && physics_->source.frequency > 0)
            timeScale_ = std::clamp(step125(2 / physics_->source.frequency / 10), 5e-9, 50.0);
        timePosition_ = 0;
        trigger_.source = 1;
        trigger_.rising = true;
        // The level is channel 1's DC value, read from the bench rather than from the coupled
        // signal.
        trigger_.level = physics_->channel(1).dc;
        running_ = true;
    });
    on("DIGitize", [this](const Request&) {
        acquire();
        running_ = false;
    });
    on("OPERegister:CONDition?",
       [this](const Request&) { reply(formatSignedInteger(running_ ? 8 : 0)); });
    on("ACQuire:TYPE", [this](const Request& r) {
        for (const char* m : {"NORMal", "AVERage", "HRESolution", "PEAK"}) {
            if (keywordIs(r.param(0), m)) {
                // Stored as the first four letters: AVERage becomes AVER, and HRESolution becomes
                // HRES.
                acquireType_ = QByteArray(m).left(4).toUpper();
                return;
            }
        }
        badParameter();
    });
    on("ACQuire:TYPE?", [this](const Request&) { reply(acquireType_); });
    on("ACQuire:COUNt", [this](const Request& r) {
        double v = 0;
        // The averaging count is clamped to 2..65536.
        if (numberParam(r, 0, &v)) averageCount_ = clampedInt(v, 2, 65536);
    });
    on("ACQuire:COUNt?", [this](const Request&) { reply(formatSignedInteger(averageCount_)); });
    on("SYSTem:LOCK", [this](const Request& r) {
        bool v = false;
        if (boolParam(r, 0, &v)) locked_ = v;
    });
    on("SYSTem:LOCK?", [this](const Request&) { reply(locked_ ? "1" : "0"); });
}

void InfiniiVision::installWaveform() {
    on("WAVeform:SOURce", [this](const Request& r) {
        int c = 0;
        if (channelParam(r.param(0), &c)) {
            waveformSource_ = c;
        } else {
            badParameter();
        }
    });
    on("WAVeform:SOURce?",
       [this](const Request&) { reply("CHAN" + QByteArray::number(waveformSource_)); });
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
        reply(format_ == Format::Byte ? "BYTE" : format_ == Format::Word ? "WORD" : "ASC");
    });
    on("WAVeform:BYTeorder", [this](const Request& r) {
        if (keywordIs(r.param(0), "LSBFirst")) {
            lsbFirst_ = true;
        } else if (keywordIs(r.param(0), "MSBFirst")) {
            lsbFirst_ = false;
        } else {
            badParameter();
        }
    });
    on("WAVeform:BYTeorder?", [this](const Request&) { reply(lsbFirst_ ? "LSBF" : "MSBF"); });
    on("WAVeform:UNSigned", [](const Request&) {});
    on("WAVeform:UNSigned?", [this](const Request&) { reply("1"); });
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
        reply(pointsMode_ == PointsMode::Normal    ? "NORM"
              : pointsMode_ == PointsMode::Maximum ? "MAX"
                                                   : "RAW");
    });
    on("WAVeform:POINts", [this](const Request& r) {
        double v = 0;
        if (keywordIs(r.param(0), "MAXimum")) {
            // MAXimum requests 62500 points, but recordPoints() still caps the record at 1000
            // unless it is stopped in MAXimum or RAW mode.
            points_ = kMemoryPoints;
        } else if (numberParam(r, 0, &v)) {
            points_ = clampedInt(v, 100, kMemoryPoints);
        }
    });
    on("WAVeform:POINts?", [this](const Request&) {
        const bool shown = channels_[std::size_t(waveformSource_ == 2)].display;
        // Answers 0 when the source channel is hidden, matching the empty DATA? answer.
        reply(formatSignedInteger(shown ? recordPoints() : 0));
    });
    on("WAVeform:PREamble?", [this](const Request&) { reply(preamble()); });
    // The preamble's other fields one by one, as clients that read them singly ask for them.
    const struct {
        const char* header;
        int field;
    } kFields[] = {{"WAVeform:XREFerence?", 6},
                   {"WAVeform:YINCrement?", 7},
                   {"WAVeform:YORigin?", 8},
                   {"WAVeform:YREFerence?", 9}};
    for (const auto& f : kFields) {
        // Copied so that each lambda holds its own preamble field index.
        const int field = f.field;
        on(f.header, [this, field](const Request&) { reply(preamble().split(',').value(field)); });
    }
    // Computed directly from the window; these are the same values the preamble carries.
    on("WAVeform:XINCrement?",
       [this](const Request&) { reply(formatScientific(screenWindow(recordPoints()).dt, 8)); });
    on("WAVeform:XORigin?",
       [this](const Request&) { reply(formatScientific(screenWindow(recordPoints()).t0, 8)); });
    on("WAVeform:DATA?", [this](const Request&) {
        const QByteArray data = waveformData(waveformSource_);
        // The empty block is still sent after the error.
        if (data.isEmpty()) pushError(-222, "Data out of range;No data for operation");
        replyBlock(definiteBlock(data, 8));
    });
}

// Parameters may come in any order. CYCLe/DISPlay and AC/DC set options, the first two channels
// fill the sources, and any missing source comes from measureSources_. A third channel or an
// unknown word is a bad parameter, and the measurement is skipped.
bool InfiniiVision::measureArgs(const Request& r, MeasureArgs* args) {
    int sourceCount = 0;
    for (const QByteArray& p : r.params()) {
        int c = 0;
        if (keywordIs(p, "CYCLe")) {
            args->cycle = true;
        } else if (keywordIs(p, "DISPlay")) {
            args->cycle = false;
        } else if (keywordIs(p, "AC")) {
            args->ac = true;
        } else if (keywordIs(p, "DC")) {
            args->ac = false;
        } else if (channelParam(p, &c) && sourceCount < 2) {
            args->sources[sourceCount++] = c;
        } else {
            badParameter();
            return false;
        }
    }
    for (int i = sourceCount; i < 2; ++i) args->sources[i] = measureSources_[i];
    return true;
}

std::optional<TraceMeasurements> InfiniiVision::measureTrace(int channel) {
    // A hidden channel cannot be measured, so it is answered as invalid.
    if (!channels_[std::size_t(channel == 2)].display) return std::nullopt;
    const Window w = screenWindow(kScreenPoints);
    std::vector<int> states;
    MeasureTrace trace;
    trace.volts = channelVolts(channel, w, &states);
    trace.dt = w.dt;
    trace.t0 = w.t0;
    // Any clipped sample marks the whole trace as clipped; holes are set to NaN.
    for (std::size_t i = 0; i < states.size(); ++i) {
        if (states[i] == kClippedLow || states[i] == kClippedHigh) trace.clipped = true;
        if (states[i] == kHole) trace.volts[i] = std::nan("");
    }
    return TraceMeasurements(std::move(trace));
}

// A missing value is answered as the invalid marker.
void InfiniiVision::answerMeasurement(std::optional<double> value) {
    reply(value ? nr3(*value) : QByteArray("+9.9E+37"));
}

void InfiniiVision::installMeasurements() {
    using Getter = std::optional<double> (*)(const TraceMeasurements&, const MeasureArgs&);
    struct Item {
        const char* header;
        Getter get;
    };
    // Non-capturing lambdas convert to the function pointer type Getter.
    static const Item kItems[] = {
        {"MEASure:FREQuency",
         [](const TraceMeasurements& m, const MeasureArgs&) { return m.frequency(); }},
        {"MEASure:PERiod",
         [](const TraceMeasurements& m, const MeasureArgs&) { return m.period(); }},
        {"MEASure:VRMS",
         [](const TraceMeasurements& m, const MeasureArgs& a) { return m.rms(a.cycle, a.ac); }},
        {"MEASure:VAVerage",
         [](const TraceMeasurements& m, const MeasureArgs& a) { return m.average(a.cycle); }},
        {"MEASure:VPP",
         [](const TraceMeasurements& m, const MeasureArgs&) { return m.peakToPeak(); }},
        {"MEASure:VMAX",
         [](const TraceMeasurements& m, const MeasureArgs&) { return m.maximum(); }},
        {"MEASure:VMIN",
         [](const TraceMeasurements& m, const MeasureArgs&) { return m.minimum(); }},
        {"MEASure:VTOP", [](const TraceMeasurements& m, const MeasureArgs&) { return m.top(); }},
        {"MEASure:VBASe", [](const TraceMeasurements& m, const MeasureArgs&) { return m.base(); }},
        {"MEASure:VAMPlitude",
         [](const TraceMeasurements& m, const MeasureArgs&) { return m.amplitude(); }},
        {"MEASure:PWIDth",
         [](const TraceMeasurements& m, const MeasureArgs&) { return m.positiveWidth(); }},
        {"MEASure:NWIDth",
         [](const TraceMeasurements& m, const MeasureArgs&) { return m.negativeWidth(); }},
        {"MEASure:DUTYcycle",
         [](const TraceMeasurements& m, const MeasureArgs&) { return m.positiveDuty(); }},
        {"MEASure:NDUTy",
         [](const TraceMeasurements& m, const MeasureArgs&) { return m.negativeDuty(); }},
        {"MEASure:RISetime",
         [](const TraceMeasurements& m, const MeasureArgs&) { return m.riseTime(); }},
        {"MEASure:FALLtime",
         [](const TraceMeasurements& m, const MeasureArgs&) { return m.fallTime(); }},
        {"MEASure:OVERshoot",
         [](const TraceMeasurements& m, const MeasureArgs&) { return m.overshoot(); }},
    };
    for (const Item& item : kItems) {
        const Getter get = item.get;
        // Each query measures only the first source.
        on((QByteArray(item.header) + "?").constData(), [this, get](const Request& r) {
            MeasureArgs args;
            if (!measureArgs(r, &args)) return;
            const auto trace = measureTrace(args.sources[0]);
            answerMeasurement(trace ? get(*trace, args) : std::nullopt);
        });
        // The command form installs the measurement on screen and may change its source.
        on(item.header, [this](const Request& r) {
            MeasureArgs args;
            // Only the first source is kept.
            if (measureArgs(r, &args)) measureSources_[0] = args.sources[0];
        });
    }
    on("MEASure:PHASe?", [this](const Request& r) {
        MeasureArgs args;
        if (!measureArgs(r, &args)) return;
        // Both channels of one acquisition.
        frame();
        // frame() has just refreshed the frame; holding it makes both traces read that same frame,
        // and releasing it afterwards restores normal refreshing.
        holdFrame_ = true;
        const auto a = measureTrace(args.sources[0]);
        const auto b = measureTrace(args.sources[1]);
        holdFrame_ = false;
        answerMeasurement(a && b ? a->phaseTo(*b) : std::nullopt);
    });
    on("MEASure:SOURce", [this](const Request& r) {
        // At most two sources are taken; a bad one stops the loop, and any earlier ones stay
        // stored.
        for (qsizetype i = 0; i < std::min<qsizetype>(2, r.params().size()); ++i) {
            int c = 0;
            if (!channelParam(r.param(i), &c)) return badParameter();
            measureSources_[i] = c;
        }
    });
    on("MEASure:SOURce?", [this](const Request&) {
        reply("CHAN" + QByteArray::number(measureSources_[0]) + ",CHAN" +
              QByteArray::number(measureSources_[1]));
    });
    // Accepted and ignored.
    on("MEASure:CLEar", [](const Request&) {});
}

}  // namespace sim
