/*
 * Fuzz targets feed arbitrary bytes to each parser of instrument answers and abort through require
 * when a returned count, range or offset leaves the bounds the parser must keep. Most decoders run
 * twice, into a full-record buffer and into a 16-entry one, so an overrun shows at once under the
 * sanitizers. Streaming decoders are fed in chunks whose sizes come from the input's own bytes, as
 * split reads would cut it. targets() ties each function to a name and to well-formed seed answers
 * that the fuzz driver runs first and then mutates.
 */
#include "parser_targets.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "drivers/analysis_table.h"
#include "drivers/answer_text.h"
#include "drivers/ascii_record.h"
#include "drivers/definite_block.h"
#include "drivers/hex_text_stream.h"
#include "drivers/record_analysis.h"
#include "drivers/waveform_preamble.h"
#include "quantities/number_parse.h"

namespace fuzz {
namespace {

// Prints which bound broke, then aborts so the run stops on the offending input.
void require(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "broken bound: %s\n", what);
    std::abort();
}

// Room of a full record and of a deliberately small one: the small one shows a missed bound
// at once under the sanitizers.
std::vector<std::int32_t>& fullCodes() {
    // Built once and reused for every input, so codes from earlier inputs remain in the buffer.
    static std::vector<std::int32_t> codes(kSamplesPerChannel);
    return codes;
}
std::vector<std::int32_t>& smallCodes() {
    static std::vector<std::int32_t> codes(16);
    return codes;
}

// Splits the input into chunks whose sizes come from the input itself, as reads would cut it.
QList<QByteArray> chunks(const QByteArray& input) {
    QList<QByteArray> out;
    qsizetype at = 0;
    int k = 0;
    while (at < input.size()) {
        // Sizes run 1 to 300, taken cyclically from the input's bytes; e.g. a byte of 5 gives a
        // 6-byte chunk. An empty input gives no chunks.
        const qsizetype size = 1 + static_cast<unsigned char>(input[k % input.size()]) % 300;
        out.append(input.mid(at, size));
        at += size;
        ++k;
    }
    return out;
}

void numbers(const QByteArray& input) {
    for (const QByteArray& item : answerItems(input)) {
        const double v = floatAnswer(item, -1.0);
        // Written as !(v > 1e37) so a NaN result passes.
        require(!(v > 1e37), "float answer above 1e37");
        int n = 0;
        integerAnswer(item, n);
        lireNombreAppareil(item);
        boolAnswer(item);
    }
    // The whole input is parsed once more as a single answer, besides item by item.
    floatAnswer(input, 0.0);
}

void preamble(const QByteArray& input) {
    // Only checks that any bytes parse without a crash; the result is discarded.
    const std::optional<WaveformPreamble> p = parseWaveformPreamble(input);
    (void)p;
}

void blocks(const QByteArray& input) {
    for (std::vector<std::int32_t>* codes : {&fullCodes(), &smallCodes()}) {
        const int b = decodeByteBlock(input, *codes);
        require(b >= 0 && b <= static_cast<int>(codes->size()), "byte block count");
        const int w = decodeWordBlock(input, *codes);
        require(w >= 0 && w <= static_cast<int>(codes->size()), "word block count");
        if (const std::optional<BlockHeader> h = parseBlockHeader(input))
            require(h->dataOffset <= input.size(), "block header past the bytes");
        ByteBlockStream stream(*codes, 600);
        for (const QByteArray& chunk : chunks(input)) stream.feed(chunk);
        // The stream's count is checked after every chunk has been fed.
        require(stream.samples() >= 0 && stream.samples() <= static_cast<int>(codes->size()),
                "byte stream count");
    }
}

void hexText(const QByteArray& input) {
    for (std::vector<std::int32_t>* codes : {&fullCodes(), &smallCodes()}) {
        HexTextStream stream(*codes);
        for (const QByteArray& chunk : chunks(input)) stream.feed(chunk);
        stream.finish();
        require(stream.samples() <= static_cast<int>(codes->size()), "hex text count");
        // Every stored code must fit in one byte, 0 to 255.
        for (int i = 0; i < stream.samples(); ++i)
            require((*codes)[i] >= 0 && (*codes)[i] <= 255, "hex code range");
    }
}

void asciiRecord(const QByteArray& input) {
    // Scaling from the first bytes, so that zero, tiny and huge increments are tried too.
    const double increments[] = {0.04, 0.0, 1e-300, -2.5, NAN};
    // The low two bits of the first byte pick the increment; the second byte, signed, times 1e7
    // gives a reference from -1.28e9 to 1.27e9, or 125 for shorter inputs.
    const double increment = increments[input.isEmpty() ? 0 : input[0] & 3];
    const double reference = input.size() > 1 ? static_cast<signed char>(input[1]) * 1e7 : 125;
    for (std::vector<std::int32_t>* codes : {&fullCodes(), &smallCodes()}) {
        const AsciiRecord r = decodeAsciiRecord(input, increment, reference, *codes);
        require(r.stored >= 0 && r.stored <= static_cast<int>(codes->size()), "ascii count");
    }
}

void analysisTable(const QByteArray& input) {
    // Static so the four columns keep their storage between inputs.
    static TvoieFRAN columns[4];
    const AnalysisParse r = parseAnalysisLines(
        analysisLines(input), {&columns[0], &columns[1], &columns[2], &columns[3]});
    require(r.rows >= 0 && r.rows <= kSamplesPerChannel, "analysis rows");
}

// The record computations run on codes and counts that came from the instrument.
void recordAnalysis(const QByteArray& input) {
    static VoiesOsc voies;
    int count = 0;
    // The first four bytes, in host byte order, are the count as is, so negative and huge counts
    // reach the analyses; the seed's "\xe8\x03\x00\x00" is 1000 on little-endian.
    if (input.size() >= 4) std::memcpy(&count, input.constData(), 4);
    for (int k = 1; k <= 2; ++k) {
        voies[k].active = true;
        // The rest fills both channels a byte pair at a time: channel 1 ORs the two bytes
        // unshifted, channel 2 puts the first byte in the high half.
        for (qsizetype i = 4; i + 1 < input.size() && (i - 4) / 2 < kSamplesPerChannel; i += 2)
            voies[k].valeurInt[static_cast<std::size_t>((i - 4) / 2)] =
                static_cast<unsigned char>(input[i]) << (k == 2 ? 8 : 0) |
                static_cast<unsigned char>(input[i + 1]);
    }
    const double p = phaseFromSamples(voies, count);
    // A phase must be NaN or within -180 to 180 degrees.
    require(std::isnan(p) || (p >= -180 && p <= 180), "phase range");
    for (bool demi : {false, true}) {
        const TourBounds t = chercheUnTour(voies, count, demi);
        require(t.debut >= 0 && t.debut <= kSamplesPerChannel, "turn start");
        require(t.fin < kSamplesPerChannel, "turn end");
    }
}

QByteArray wordBlock() {
    // After '#', 8 says eight length digits follow; 00000200 matches the 100 two-byte words
    // appended, then the line feed.
    QByteArray b = "#800000200";
    for (int i = 0; i < 100; ++i) b += QByteArray("\x01\x80", 2);
    return b + "\n";
}

}  // namespace

QList<Target> targets() {
    return {
        {"numbers", numbers, {"+1.500E+03", "45.6%", "<1E-3,9.91E+37, 1 000", "+1000,ON,0"}},
        {"preamble",
         preamble,
         {"+1,+0,+1000,+1,+1.0E-06,-5.0E-04,+0,+3.05E-05,+1.5E-01,+32768",
          "0,0,600,1,2.000000e-06,-6.000000e-04,0,4.000000e-02,0.000000e+00,125"}},
        {"blocks",
         blocks,
         {wordBlock(), "#9000000006abcdef\n", "#800001200" + QByteArray(1200, 'x')}},
        {"hex text", hexText, {"0x7D 0x80 0x7F 0x01 0xff\n", "0x12 0x34 0x5"}},
        {"ascii records", asciiRecord, {"#800000040,5.000e-01,-5.000e-01,0.0,1.01e+00\n"}},
        {"analysis table",
         analysisTable,
         {"#800000095#, Frequency (Hz), Amplitude (Vpp), Gain (dB), Phase (\xb0)\n"
          "0, 1.0E+02, 1.0E+00, -4.3E-03, -9.0E-01\n",
          "10,1,0,0\n20,1,-3,-45\n"}},
        {"record analysis",
         recordAnalysis,
         {QByteArray("\xe8\x03\x00\x00", 4) + QByteArray(2000, '\x40')}},
    };
}

}  // namespace fuzz
