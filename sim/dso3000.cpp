/*
 * Simulates an oscilloscope reached through USB vendor control transfers rather than through a
 * message stream. Dso3000 answers :WAV:DATA?, :MEMory?, :MAXPeak? and :MINPeak? with records
 * written as space-separated "0xHH" text, with codes mirrored around kReference, and reports its X
 * and Y scaling from the screen record. Dso3000Usb::control() collects a command one character per
 * request until a carriage return passes it to the scope. It also lets the host poll how many
 * output bytes are waiting and then read them in chunks, with failures returned as negative errno
 * values.
 */
#include "sim/dso3000.h"

#include <algorithm>
#include <cstring>

namespace sim {

namespace {
// Ten divisions, unlike the 12 of the other families; the channel count keeps the Geometry
// default.
BasicScope::Geometry dso3000Geometry() {
    BasicScope::Geometry g;
    g.divisions = 10;
    g.screenPoints = Dso3000::kScreenPoints;
    g.memoryPoints = Dso3000::kMemoryPoints;
    g.centreCode = Dso3000::kReference;
    return g;
}
// libusb 0.1 answers a failed transfer with a negative errno.
constexpr int kNoDevice = -19;
// With kNoDevice above, these are -ENODEV and -EPIPE as Linux numbers them.
constexpr int kPipe = -32;
}  // namespace

Dso3000::Dso3000(QByteArray identification, const BenchPhysics* physics)
    : BasicScope(std::move(identification), physics, dso3000Geometry()) {
    Dialect d;
    d.triggerPrefix = "TRIGger[:EDGE]";
    installCommon(d);
    install();
    reset();
    // Set after reset(), so only the power-on state shows channel 2.
    settings(2).display = true;
}

void Dso3000::reset() {
    BasicScope::reset();
    waveformSource_ = 1;
}

QByteArray Dso3000::hexRecord(Record record) {
    const ChannelSettings& c = settings(waveformSource_);
    if (!c.display) return QByteArray();
    // The peak records have the screen length; only :MEMory? reads the memory length.
    const int points = record == Record::Memory ? kMemoryPoints : kScreenPoints;
    const Window w = screenWindow(points);
    const std::vector<double> volts = inputVolts(waveformSource_, w);
    static const char kHex[] = "0123456789ABCDEF";
    QByteArray out;
    out.reserve(qsizetype(volts.size()) * 5);
    for (std::size_t i = 0; i < volts.size(); ++i) {
        // Peak detection keeps the extremes of each pair of converter samples.
        double v = volts[i];
        if (record == Record::MaxPeak || record == Record::MinPeak) {
            // Each output point uses sample i and sample i + 1, so neighbouring points share a
            // sample and the count stays the same; the last sample is compared with itself.
            const double other = volts[i + 1 < volts.size() ? i + 1 : i];
            v = record == Record::MaxPeak ? std::max(v, other) : std::min(v, other);
        }
        // Mirrored like the DSO1000's bytes: a converter code d above the reference is sent d
        // below it.
        const int code = std::clamp(2 * kReference - converterCode(v, c), 0, 255);
        if (i) out += ' ';
        out += "0x";
        // High nibble, then low nibble: code 200 is written as "0xC8", five characters per point
        // with the separator, as reserved above.
        out += kHex[code >> 4];
        out += kHex[code & 15];
    }
    return out;
}

QByteArray Dso3000::keyAction(const QByteArray& key) const {
    // This family's names: TIME_SCALE_INC for the time base, CHn_SCALE_INC for the vertical
    // scale, TRIG_LVL_INC for the trigger level, AUTO_SCALE, TrigFORCe for the Force key.
    static const KeyName kKeys[] = {
        {"RUN", "RUN"},
        {"SINGLE", "SINGLE"},
        {"AUTO_SCALE", "AUTO"},
        {"TrigFORCe", "FORCE"},
        {"TIME_SCALE_INC", "TIME_SCALE_INC"},
        {"TIME_SCALE_DEC", "TIME_SCALE_DEC"},
        {"TIME_POS_INC", "TIME_POS_INC"},
        {"TIME_POS_DEC", "TIME_POS_DEC"},
        {"CH1_SCALE_INC", "CH1_SCALE_INC"},
        {"CH1_SCALE_DEC", "CH1_SCALE_DEC"},
        {"CH2_SCALE_INC", "CH2_SCALE_INC"},
        {"CH2_SCALE_DEC", "CH2_SCALE_DEC"},
        {"CH1_POS_INC", "CH1_POS_INC"},
        {"CH1_POS_DEC", "CH1_POS_DEC"},
        {"CH2_POS_INC", "CH2_POS_INC"},
        {"CH2_POS_DEC", "CH2_POS_DEC"},
        {"TRIG_LVL_INC", "TRIG_LVL_INC"},
        {"TRIG_LVL_DEC", "TRIG_LVL_DEC"},
    };
    return lookUpKey(kKeys, key);
}

void Dso3000::install() {
    installWaveformSource();
    // The X and Y queries describe the screen record and the current waveform source, whichever
    // record was read last; YORigin is the offset in volts, not in codes.
    on("WAVeform:XORigin?",
       [this](const Request&) { reply(number(screenWindow(kScreenPoints).t0)); });
    on("WAVeform:XINCrement?",
       [this](const Request&) { reply(number(screenWindow(kScreenPoints).dt)); });
    on("WAVeform:YORigin?",
       [this](const Request&) { reply(number(settings(waveformSource_).offset)); });
    on("WAVeform:YINCrement?",
       [this](const Request&) { reply(number(settings(waveformSource_).scale / 25)); });
    on("WAVeform:DATA?", [this](const Request&) { replyBlock(hexRecord(Record::Screen)); });
    on("WAVeform:MEMory?", [this](const Request&) { replyBlock(hexRecord(Record::Memory)); });
    on("WAVeform:MAXPeak?", [this](const Request&) { replyBlock(hexRecord(Record::MaxPeak)); });
    on("WAVeform:MINPeak?", [this](const Request&) { replyBlock(hexRecord(Record::MinPeak)); });
    on("BEEP:ENABle", [this](const Request& r) {
        bool v = false;
        if (boolParam(r, 0, &v)) beep_ = v;
    });
    on("BEEP:ENABle?", [this](const Request&) { reply(beep_ ? "ON" : "OFF"); });
    on("TIMebase:MODE?", [this](const Request&) { reply("MAIN"); });
}

int Dso3000Usb::control(std::uint8_t requestType, std::uint8_t request, std::uint16_t value,
                        std::uint16_t /*index*/, char* data, int length) {
    // Checked first, so every request fails with kNoDevice once the scope is disconnected,
    // whatever its type.
    if (!scope_->connected()) return kNoDevice;
    // 0xC0 is a device-to-host vendor request to the device, and even the character-sending
    // requests must use it.
    if (requestType != 0xC0) return kPipe;
    if (request == 1) {
        // One character of the command; the carriage return sends it.
        const char c = char(value & 0xFF);
        if (c == '\r') {
            // The carriage return is swapped for a newline and the buffer is emptied, so the next
            // character starts a new command.
            scope_->receive(command_ + '\n');
            command_.clear();
        } else if (command_.size() < kMaxCommand) {
            // Past the firmware's input buffer the characters are lost (the truncated command
            // is then refused) instead of growing without bound.
            command_ += c;
        }
        return 0;
    }
    // Both reads need request 0 and a usable buffer: a negative length, or a positive length with
    // no buffer, is refused.
    if (request != 0 || length < 0 || (length > 0 && !data)) return kPipe;
    if (value == 0) {
        if (length < 1) return kPipe;
        // A late answer shows as nothing waiting yet.
        if (scope_->faults().lateReads > 0 && scope_->pendingOutput() > 0) {
            --scope_->faults().lateReads;
            data[0] = 0;
            return 1;
        }
        // The count is capped at one chunk, so the host never asks for more than the next read can
        // return.
        data[0] = char(std::min<qsizetype>(scope_->pendingOutput(), kMaxChunk));
        return 1;
    }
    if (value == 1) {
        // The host's length and the chunk cap both limit the read; a length of 0 takes nothing and
        // returns 0.
        const QByteArray chunk = scope_->takeOutput(std::min(length, kMaxChunk));
        // An empty read fails only if the scope is disconnected; while connected it returns 0
        // bytes.
        if (chunk.isEmpty() && !scope_->connected()) return kNoDevice;
        std::memcpy(data, chunk.constData(), std::size_t(chunk.size()));
        return int(chunk.size());
    }
    return kPipe;
}

}  // namespace sim
