#pragma once

#include <QByteArray>
#include <QList>
#include <vector>

// Splitting a host message into program units and matching their headers against the
// instrument's command tree, with the IEEE 488.2 / SCPI rules the real firmwares follow:
// mnemonics in short or long form, any case, numeric suffixes ("CHAN2"), optional nodes
// ("TRIGger[:EDGE]:SOURce") and headers relative to the previous unit after a ';'.
namespace sim {

struct ProgramUnit {
    QList<QByteArray> nodes;   // upper-case mnemonics, suffix digits kept ("CHAN2")
    bool common = false;       // "*IDN?" and friends
    bool query = false;        // the header ended with '?'
    QList<QByteArray> params;  // trimmed parameters, quotes kept
    // The header itself is not a header: characters glued after the '?' of a query
    // (":MEAS:VRMS?AC,CHAN1"). The instruments refuse it whole; nothing of it runs.
    bool malformed = false;
};

// Splits one host message into units. Units separated by ';' that do not start with ':' or
// '*' continue the path of the unit before them, as SCPI says.
std::vector<ProgramUnit> parseMessage(const QByteArray& message);

// A pattern such as "CHANnel#:SCALe", "TRIGger[:EDGE]:LEVel" or "MEASure:VRMS": the upper-case
// part of each node is its short form, '#' stands for an optional numeric suffix (1 when
// absent), square brackets mark a node that may be left out. Suffixes found are appended
// to *suffixes in order.
bool headerMatches(const ProgramUnit& unit, const char* pattern, QList<int>* suffixes);

// True when a parameter is the given keyword in short or long form: keywordIs("NORM",
// "NORMal") and keywordIs("normal", "NORMal") hold, keywordIs("NOR", "NORMal") does not.
bool keywordIs(const QByteArray& parameter, const char* keyword);

}  // namespace sim
