#pragma once

#include <QtGlobal>

namespace sim {

// Trouble a test can ask of a simulated instrument. Each "next" fault applies once, to the
// next answer that qualifies, and then clears itself.
struct Faults {
    bool silent = false;                  // takes every command, never answers
    int lateReads = 0;                    // reads that find nothing although an answer waits
    qsizetype truncateNextBlock = -1;     // the next block answer stops after this many bytes
    bool malformNextBlock = false;        // the next block's length field is not a number
    bool garbageNextAnswer = false;       // the next answer is replaced by noise bytes
    qsizetype disconnectAfterBytes = -1;  // unplugged once this many more bytes were taken
};

}  // namespace sim
