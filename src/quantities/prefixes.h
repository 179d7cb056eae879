#pragma once

#include <QChar>
#include <QString>

// The metric prefixes, in one table, and what reads it.
//
// Screen values use the engineering prefixes by index, (power of ten / 3) + 9: 1 y, 2 z, 3 a,
// 4 f, 5 p, 6 n, 7 µ, 8 m, 9 none, 10 k, 11 M ... 17 Y. Index 0 stands for a value too small to
// show and 18 for one too large; neither carries a letter.
namespace quantities {

inline constexpr int indexSansPrefixe = 9;
inline constexpr int indexPrefixeMax = 18;

// The power of ten of a prefix letter: Y 24, Z 21, E 18, P 15, T 12, G 9, M 6, k 3, h 2, d -1,
// c -2, m -3, µ -6 (the micro sign), n -9, p -12, f -15, a -18, z -21, y -24. False for any other
// character. Each reader keeps to the range it accepts.
bool puissancePrefixe(QChar lettre, int& puissance);

// The letter of a power of ten in the same table; a null QChar when no prefix stands for it.
QChar lettrePuissance(int puissance);

// The letter of an index; empty for 0, 9, 18 and for any index outside the table.
QString lettrePrefixe(int index);

// Brings a magnitude (v >= 0) between 0.999 and 999 by steps of 1000 and returns the index of
// the prefix that goes with it. It stops at 0 (too small) and at indexPrefixeMax (too large),
// where v stays outside that range.
int ramenePrefixe(double& v);

// The exponent suffix that a typed prefix letter stands for ("k" -> "E+3"); empty for any other
// character. Recognised: E G M P T a f k m n p y z µ (the micro sign, or the Greek mu).
QString suffixeExposant(QChar lettre);

// The characters units and numbers are read with: ASCII letters and decimal digits only.
inline bool estLettreAscii(QChar c) {
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
           (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}

inline bool estChiffre(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

}  // namespace quantities
