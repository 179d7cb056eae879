#pragma once

#include <QByteArray>
#include <QList>

// Reading the instruments' text answers. Nothing here throws: a text that is not a number gives
// NaN, or the caller's default where the driver documents one.

// The items of an answer split at commas and blanks. Blanks only separate; two commas in a row
// keep an empty item between them, so a missing field does not shift the ones after it.
QList<QByteArray> answerItems(const QByteArray& text);

// The value of a numeric answer as the driver's getFloat reads it: empty gives defaut; a
// trailing "%" is dropped; an answer starting with "<" (a "less than" reading) gives 0; blanks
// are removed; a text that is not a number gives NaN, and so does anything above 1e37 (the
// instruments answer 9.9E+37 for a measurement they cannot make).
double floatAnswer(const QByteArray& answer, double defaut);

// An integer field or answer. Integer-valued numbers written in exponent form ("+1.000E+03")
// are accepted too, as some firmware writes every field that way. False when the text is not
// an integer of the int range.
bool integerAnswer(const QByteArray& text, int& value);

// A Boolean answer: true only for exactly "1" or "ON".
inline bool boolAnswer(const QByteArray& answer) {
    return answer == "1" || answer == "ON";
}
