#pragma once

#include <QByteArray>
#include <QList>
#include <memory>

#include "sim/bench.h"
#include "sim/instrument.h"
#include "sim/numbers.h"

// Talks to a simulated instrument as a message transport would: one host message in, every
// waiting byte out.
namespace simtest {

inline QByteArray query(sim::MessageInstrument* instrument, const QByteArray& text) {
    instrument->receive(text + "\n");
    return instrument->takeOutput(1 << 24);
}

inline void send(sim::MessageInstrument* instrument, const QByteArray& text) {
    instrument->receive(text + "\n");
}

inline double queryNumber(sim::MessageInstrument* instrument, const QByteArray& text) {
    const auto v = sim::parseScpiNumber(query(instrument, text).trimmed());
    return v ? *v : std::nan("");
}

inline std::unique_ptr<sim::Bench> makeBench(const char* description) {
    QString error;
    auto bench = sim::Bench::fromDescription(QString::fromLatin1(description), &error);
    if (!bench) ADD_FAILURE() << error.toStdString();
    return bench;
}

// The data of a definite-length block answer, or empty with *ok false when the header
// does not hold.
inline QByteArray blockData(const QByteArray& answer, bool* ok) {
    *ok = false;
    if (answer.size() < 2 || answer[0] != '#') return QByteArray();
    const int digits = answer[1] - '0';
    if (digits < 1 || digits > 9 || answer.size() < 2 + digits) return QByteArray();
    bool numberOk = false;
    const qsizetype length = answer.mid(2, digits).toLongLong(&numberOk);
    if (!numberOk || answer.size() < 2 + digits + length) return QByteArray();
    *ok = true;
    return answer.mid(2 + digits, length);
}

}  // namespace simtest
