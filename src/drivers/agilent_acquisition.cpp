#include <QProgressBar>
#include <algorithm>

#include "drivers/agilent.h"
#include "drivers/ascii_record.h"
#include "drivers/definite_block.h"
#include "drivers/hex_text_stream.h"
#include "link/visa_session.h"
#include "link/visa_status.h"
#include "platform/clock.h"
#include "quantities/messages.h"

// The waveform readers of each family. Codes are kept raw; the records' own scaling turns them
// into volts when asked.

namespace {

const QString kErreurConversion =
    QStringLiteral("Erreur de conversion dans la réponse de l'oscilloscope");

QByteArray chan(indiceVoieOsc voie) {
    return "CHAN" + QByteArray::number(voie);
}

// Samples the DSO1000 sends by record: 600 on screen, 10000 from memory.
int expectedDso1000(TLectureWav lectureWav) {
    return lectureWav == wScreen ? 600 : 10000;
}

}  // namespace

bool TAgilent::litValeurs(TLectureWav lectureWav) {
    stop = false;
    messageLecture.clear();
    setProgress(0);
    if (usb == oLibUSB) return litValeursDSO3000(lectureWav);
    if (infiniVision) {
        litValeursInfiniVision();
        return true;
    }
    if (rigolDSZ) {
        litValeursRigolDSZ();
        return true;
    }
    return litValeursDSO1000(lectureWav);
}

// ---- DSO3000: hexadecimal text over vendor control transfers.

bool TAgilent::litValeursDSO3000(TLectureWav lectureWav) {
    setProgressMaximum(8192);
    voieT.Reference = 0;
    voieT.Origine = getCoeffWav("XOR", 0);
    if (voieT.Origine > 0) voieT.Origine = 0;
    voieT.Increment = std::abs(getCoeffWav("XINC", 1e-6));
    NbrePoints = 0;
    fin = 0;
    for (int voie = 1; voie <= 2 && !stop; ++voie) {
        voies[voie].active = getVoieActive(voie);
        if (voies[voie].active) litVoieHexa(voie, lectureWav);
    }
    return true;
}

void TAgilent::litVoieHexa(indiceVoieOsc voie, TLectureWav lectureWav) {
    send(":WAV:SOUR " + chan(voie));
    waitOPC();
    TvoieOsc& v = voies[voie];
    // Codes are centred on 125 on this transport, whatever the channel's offset.
    v.Reference = 125;
    v.Origine = getCoeffWav("YOR", 0);
    v.Increment = getCoeffWav("YINC", 0.08);
    static const char* const keywords[] = {"DATA", "MEM", "MAXP", "MINP"};
    send(QByteArray(":WAV:") + keywords[lectureWav] + "?");

    const int base = (voie - 1) * 4096;
    HexTextStream stream(v.valeurInt);
    stream.onProgress([this, base](int i) {
        setProgress(base + i);
        platform::processEvents();
    });
    // A device that never runs dry must not hold the reader past one I/O time-out once the
    // data has ended.
    QByteArray chunk;
    std::optional<platform::Deadline> draining;
    while (!stop) {
        if (stream.ended()) {
            if (!draining) draining.emplace(kIoTimeoutMs);
            if (draining->expired()) break;
            platform::pauseResponsive(10);
        }
        if (readString(chunk) == 0) break;
        stream.feed(chunk);
    }
    stream.finish();
    if (stop) flush();
    if (stream.badTokens() > 0) informer(QStringLiteral("Erreur lecture"));
    if (stream.truncated()) noteTruncated();
    const int i = stream.samples();
    NbrePoints = i;
    debut = 0;
    fin = static_cast<indiceVecteurOsc>(i - 1);
    if (!stop) setProgress(base + 4096);
}

// ---- DSO1000 (and every other VISA oscilloscope): byte blocks with an ASCII fallback.

bool TAgilent::litValeursDSO1000(TLectureWav lectureWav) {
    setProgressMaximum(lectureWav == wMemory ? 20000 : 1200);
    platform::processEvents();
    switch (lectureWav) {
        case wScreen:
            send(":WAV:POIN:MODE NORM");
            break;
        case wMemory:
            send(":WAV:POIN:MODE RAW");
            send(":WAV:POIN 10000");
            break;
        case wMaxPeak:
        case wMinPeak:
            send(":WAV:POIN:MODE MAX");
            break;
    }
    NbrePoints = 0;
    fin = 0;
    for (int voie = 1; voie <= 2 && !stop; ++voie) {
        voies[voie].active = getVoieActive(voie);
        if (!voies[voie].active) continue;
        if (!litVoieOctets(voie, lectureWav)) return false;
        if (pbDataByte && !litVoieASCII(voie, lectureWav)) return false;
    }
    return true;
}

bool TAgilent::demandeDonneesDSO1000(indiceVoieOsc voie, const QByteArray& format) {
    send(":WAV:SOUR " + chan(voie));
    waitOPC();
    send(format);
    codage = kCodageOctet;
    if (!litPreambule(voie)) {
        messageLecture = kErreurConversion;
        return false;
    }
    send(":WAV:DATA?");
    platform::pauseResponsive(1000);
    return true;
}

bool TAgilent::litVoieOctets(indiceVoieOsc voie, TLectureWav lectureWav) {
    const int expected = expectedDso1000(lectureWav);
    const int base = (voie - 1) * expected;
    if (!demandeDonneesDSO1000(voie, ":WAV:FORM BYTE")) return false;

    ByteBlockStream block(voies[voie].valeurInt, expected);
    block.onProgress([this, base](int i) {
        if (!ProgressBar) return;
        setProgress(base + i);
        platform::processEvents();
    });
    // Binary reads: a data byte equal to a line feed at the end of a chunk is a sample, not
    // the end of the answer.
    if (usb == oVisaCom && io) {
        std::int32_t status = transport::kStatusMaxCount;
        while (!stop && !block.done() && !block.failed()) {
            QByteArray chunk;
            status = io->readBytes(kReadChunk, chunk);
            reponseVisa = status;
            if (chunk.isEmpty()) break;
            block.feed(chunk);
            if (status != transport::kStatusMaxCount) break;
            platform::processEvents();
        }
        // What follows the block (its line feed, or bytes past the announced count, or all the
        // rest after a stop) must not answer the next query.
        if (stop) {
            io->clear();
        } else if (status == transport::kStatusMaxCount) {
            QByteArray rest;
            for (int k = 0;
                 k < 4096 && io->readBytes(kReadChunk, rest) == transport::kStatusMaxCount &&
                 !rest.isEmpty();
                 ++k) {
            }
        }
    }
    if (block.truncated()) noteTruncated();
    // The preamble announced a count; only what was stored counts.
    const int i = block.samples();
    NbrePoints = i;
    debut = 0;
    fin = static_cast<indiceVecteurOsc>(i - 1);
    if (block.failed()) {
        messageLecture = kErreurConversion;
        return false;
    }
    setProgress(base + i);
    pbDataByte = block.announced() / 2 > block.received();
    return true;
}

bool TAgilent::litVoieASCII(indiceVoieOsc voie, TLectureWav lectureWav) {
    if (!demandeDonneesDSO1000(voie, ":WAV:FORM ASCII")) return false;
    const int base = (voie - 1) * expectedDso1000(lectureWav);

    // About 12 characters per sample ("-1.234e-01,"); 65536 samples never need more than this.
    constexpr qsizetype kTextLimit = 2 * 1024 * 1024;
    QByteArray text;
    QByteArray chunk;
    int position = 0;
    bool more = true;
    while (more && !stop) {
        readString(chunk);
        if (text.size() < kTextLimit) text.append(chunk);
        more = chunk.size() >= 1000;
        const int estimate = static_cast<int>(text.size() / 12);
        if (position + 32 < estimate) {
            position = estimate;
            setProgress(base + position, true);
        }
        platform::processEvents();
    }

    if (stop && usb == oVisaCom && io) io->clear();
    TvoieOsc& v = voies[voie];
    // The text holds absolute volts.
    v.Origine = 0;
    const AsciiRecord r = decodeAsciiRecord(text, v.Increment, v.Reference, v.valeurInt);
    setProgress(base + r.stored);
    if (r.stored < r.items && !r.failed) noteTruncated();
    NbrePoints = r.stored;
    debut = 0;
    fin = static_cast<indiceVecteurOsc>(r.stored - 1);
    if (r.failed) {
        messageLecture = kErreurConversion;
        return false;
    }
    return true;
}

// ---- InfiniiVision: one block of 16-bit words per channel.

void TAgilent::litValeursInfiniVision() {
    NbrePoints = 0;
    fin = 0;
    voies[1].active = getVoieActive(1);
    voies[2].active = getVoieActive(2);
    send(":WAV:POIN:MODE NORM");
    setProgress(0);
    send(":WAV:FORM WORD");
    codage = kCodageMot;
    send(":WAV:BYT LSBF");
    litVoiesActives([this](indiceVoieOsc voie) { return litVoieMots(voie); }, kSamplesPerChannel);
}

int TAgilent::litVoieMots(indiceVoieOsc voie) {
    send(":WAV:SOUR " + chan(voie));
    const int c = getInteger(":WAV:POIN?", 1000);
    if (!litPreambule(voie)) return 0;
    send(":WAV:DATA?");
    // The whole answer is read, whatever :WAV:POIN? said, so that nothing of it is left for
    // the next query; the words past the code array are dropped.
    const qsizetype words = std::clamp(c, 0, kSamplesPerChannel);
    const QByteArray bytes =
        readAnswerBytes(std::max<qsizetype>(2 * words, 2 * kSamplesPerChannel) + 16);
    return decodeBloc(voie, bytes, true);
}

// ---- Rigol DS1000Z: one block of bytes per channel, read by window.

void TAgilent::litValeursRigolDSZ() {
    voieT.Reference = 0;
    voieT.Origine = 0;
    NbrePoints = 0;
    voies[1].active = getVoieActive(1);
    voies[2].active = getVoieActive(2);
    voieT.Increment = getCoeffWav("XINC", 1e-5);
    // Samples per channel asked for: the window of the 12000-point memory shared by two
    // channels.
    const int points = 12000 / 2;
    send(":WAV:MODE NORM");
    send(":WAV:FORM BYTE");
    codage = kCodageOctet;
    litVoiesActives([this](indiceVoieOsc voie) { return litVoieRigol(voie, points); }, points + 1);
}

int TAgilent::litVoieRigol(indiceVoieOsc voie, int points) {
    send(":WAV:SOUR " + chan(voie));
    waitOPC();
    TvoieOsc& v = voies[voie];
    v.Reference = getInteger(":WAV:YREF?", 127);
    v.Origine = getInteger(":WAV:YOR?", 0);
    v.Increment = getFloat(":WAV:YINC?", 0.08);
    send(":WAV:STAR 1");
    send(":WAV:STOP " + QByteArray::number(points));
    send(":WAV:DATA?");
    platform::pauseResponsive(1000);
    const QByteArray bytes = readAnswerBytes(kSamplesPerChannel + 16);
    return decodeBloc(voie, bytes, false);
}

void TAgilent::litVoiesActives(const std::function<int(indiceVoieOsc)>& lit, std::size_t blancs) {
    // The smaller count of the active channels: past it one channel would show stale codes.
    int count = -1;
    for (int voie = 1; voie <= 2; ++voie) {
        std::vector<std::int32_t>& codes = voies[voie].valeurInt;
        if (voies[voie].active) {
            const int n = lit(voie);
            if (count < 0 || count > n) count = n;
        } else {
            std::fill_n(codes.begin(), std::min(blancs, codes.size()), 255);
        }
    }
    NbrePoints = std::max(count, 0);
    debut = 0;
    fin = static_cast<indiceVecteurOsc>(NbrePoints - 1);
}

int TAgilent::decodeBloc(indiceVoieOsc voie, const QByteArray& bytes, bool mots) {
    std::vector<std::int32_t>& codes = voies[voie].valeurInt;
    const int n = mots ? decodeWordBlock(bytes, codes) : decodeByteBlock(bytes, codes);
    const int octetsParCode = mots ? 2 : 1;
    if (const std::optional<BlockHeader> h = parseBlockHeader(bytes);
        h && h->announced / octetsParCode > kSamplesPerChannel)
        noteTruncated();
    return n;
}
