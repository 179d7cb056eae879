#pragma once

#include <QByteArray>
#include <QList>
#include <array>

#include "drivers/voie_fran.h"

// The result table of the built-in frequency response analysis.

// The lines of the analysis answer as the table parser takes them: one per point, frequency
// (Hz), amplitude (peak-to-peak volts), gain (dB), phase (degrees). The instrument answers a
// definite-length block holding a header line "#, Frequency (Hz), ..." and lines that start
// with the point's index; the block header, the header line and the index column are removed
// here. Text without a block header is taken as it is. Carriage returns are dropped.
QList<QByteArray> analysisLines(const QByteArray& answer);

struct AnalysisParse {
    int rows = 0;            // rows stored, from index 0
    bool failed = false;     // a line's first four items were not all numbers; rows before it kept
    bool truncated = false;  // more rows than a column holds; the first ones were kept
};

// A line with more than three items gives one row from its first four; other lines are
// skipped. Each column must hold kSamplesPerChannel values.
AnalysisParse parseAnalysisLines(const QList<QByteArray>& lines,
                                 const std::array<TvoieFRAN*, 4>& columns);
