/*
 * Wraps data as a definite-length block: 5 bytes at 8 digits give "#800000005" followed by the
 * bytes.
 */
#include "sim/block.h"

namespace sim {

QByteArray definiteBlock(const QByteArray& data, int digits) {
    QByteArray length = QByteArray::number(data.size());
    if (length.size() < digits) length.prepend(QByteArray(digits - length.size(), '0'));
    return "#" + QByteArray::number(length.size()) + length + data;
}

}  // namespace sim
