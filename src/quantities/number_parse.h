#pragma once

#include <QByteArray>
#include <QString>

// Text to number. Neither function throws: text that is not a number gives NaN.

// What a user typed: either decimal separator, blanks anywhere (1 500), and one trailing
// engineering prefix letter (2,2 k gives 2200; 470n gives 4.7e-7). Letters h, c, d, u, Z, Y are
// not prefixes here.
double lireNombreSaisi(const QString& text);

// A number in an instrument's reply: '.' as decimal point (the current separator is accepted in
// its place), optional exponent. Blanks around the number (the reply's line end) are ignored;
// blanks inside it are not.
double lireNombreAppareil(const QByteArray& text);
double lireNombreAppareil(const QString& text);

namespace quantities {

// Reads the whole of `text` as [+|-]digits[sep digits][(E|e)[+|-]digits] (at least one digit in
// the mantissa). NaN when the text has any other form or the value exceeds the double range; a
// value too small for a double reads as zero.
double lireDecimal(const QString& text, QChar separateur);

}  // namespace quantities
