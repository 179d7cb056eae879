#pragma once

#include <QString>

// The engineering prefix letters of screen values, indexed by (power of ten / 3) + 9:
// 1 y, 2 z, 3 a, 4 f, 5 p, 6 n, 7 µ, 8 m, 9 none, 10 k, 11 M ... 17 Y. Index 0 stands for a value
// too small to show and 18 for one too large; neither carries a letter.
namespace quantities {

inline constexpr int indexSansPrefixe = 9;
inline constexpr int indexPrefixeMax = 18;

// The letter of an index; empty for 0, 9, 18 and for any index outside the table.
QString lettrePrefixe(int index);

// The exponent suffix that a typed prefix letter stands for ("k" -> "E+3"); empty for any other
// character. Recognised: E G M P T a f k m n p y z µ (the micro sign, or the Greek mu).
QString suffixeExposant(QChar lettre);

}  // namespace quantities
