/*
 * Turns the frequency-analysis answer into rows of four numbers. analysisLines strips the
 * definite-length block header, carriage returns, the '#' header line and, after that header, each
 * line's leading index field. parseAnalysisLines then splits each line into items and stores its
 * first four as one row across the four columns.
 */
#include "drivers/analysis_table.h"

#include <cmath>

#include "drivers/answer_text.h"
#include "drivers/definite_block.h"
#include "quantities/number_parse.h"

QList<QByteArray> analysisLines(const QByteArray& answer) {
    QByteArray text = answer;
    // Bytes past the announced count, or past the end of a shorter answer, are dropped.
    if (const std::optional<BlockHeader> h = parseBlockHeader(answer)) {
        const qsizetype available = answer.size() - h->dataOffset;
        text = answer.mid(h->dataOffset,
                          std::min<qsizetype>(available, static_cast<qsizetype>(h->announced)));
    }
    text.replace('\r', "");
    QList<QByteArray> lines = text.split('\n');
    bool indexColumn = false;
    QList<QByteArray> out;
    for (const QByteArray& line : lines) {
        const QByteArray trimmed = line.trimmed();
        if (trimmed.startsWith('#')) {
            // The header line names the columns; its first one is the point index.
            indexColumn = true;
            continue;
        }
        // After the header line, every line loses everything up to its first comma; a line with no
        // comma becomes empty, and the parser skips it.
        if (indexColumn) {
            const qsizetype comma = line.indexOf(',');
            out.append(comma < 0 ? QByteArray() : line.mid(comma + 1));
        } else {
            out.append(line);
        }
    }
    return out;
}

AnalysisParse parseAnalysisLines(const QList<QByteArray>& lines,
                                 const std::array<TvoieFRAN*, 4>& columns) {
    AnalysisParse r;
    for (const QByteArray& line : lines) {
        const QList<QByteArray> items = answerItems(line);
        if (items.size() <= 3) continue;
        std::array<double, 4> v{};
        for (int c = 0; c < 4; ++c) {
            v[c] = lireNombreAppareil(items[c]);
            if (std::isnan(v[c])) {
                r.failed = true;
                return r;
            }
        }
        // The row limit is checked only after a line has parsed, so a bad line past the limit
        // still reports failure rather than truncation.
        if (r.rows >= kSamplesPerChannel) {
            r.truncated = true;
            return r;
        }
        for (int c = 0; c < 4; ++c) columns[c]->valeur[static_cast<std::size_t>(r.rows)] = v[c];
        ++r.rows;
    }
    return r;
}
