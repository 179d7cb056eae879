#pragma once

#include <QByteArray>
#include <cstdint>
#include <vector>

// The DSO1000's ASCII waveform answer: comma-separated voltages in a definite-length block (its
// header glued to the first value); without a block header the first item is not a sample. They are
// turned back into the byte codes of the same channel, so that the one decoding formula of the
// family, volts = (Reference - code) * Increment - Origine, gives the voltages again with Origine
// set to 0 (the values are absolute volts).
struct AsciiRecord {
    int items = 0;        // samples the answer holds
    int stored = 0;       // codes written (never past the code array)
    bool failed = false;  // an item was not a number; the codes before it are kept
};

AsciiRecord decodeAsciiRecord(const QByteArray& text, double increment, double reference,
                              std::vector<std::int32_t>& codes);
