#pragma once

#include <QByteArray>

namespace sim {

// IEEE 488.2 definite-length arbitrary block: '#', the count of length digits, the length
// zero-padded to that many digits, then the data. Keysight and Agilent use 8 digits, Rigol 9.
QByteArray definiteBlock(const QByteArray& data, int digits);

}  // namespace sim
