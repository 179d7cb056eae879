/*
 * Splits the preamble answer into items and reads items 2 and 3 (points, count) as integers and
 * items 4 to 9 as reals; items 0 and 1, format and type, are skipped.
 */
#include "drivers/waveform_preamble.h"

#include "drivers/answer_text.h"
#include "quantities/number_parse.h"

std::optional<WaveformPreamble> parseWaveformPreamble(const QByteArray& answer) {
    const QList<QByteArray> items = answerItems(answer);
    // A missing item reads as an empty array, so a short answer never indexes past the list.
    auto item = [&items](int k) { return k < items.size() ? items[k] : QByteArray(); };
    WaveformPreamble p;
    if (!integerAnswer(item(2), p.points) || !integerAnswer(item(3), p.count)) return std::nullopt;
    p.xIncrement = lireNombreAppareil(item(4));
    p.xOrigin = lireNombreAppareil(item(5));
    p.xReference = lireNombreAppareil(item(6));
    p.yIncrement = lireNombreAppareil(item(7));
    p.yOrigin = lireNombreAppareil(item(8));
    p.yReference = lireNombreAppareil(item(9));
    return p;
}
