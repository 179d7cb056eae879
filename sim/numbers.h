#pragma once

#include <QByteArray>
#include <optional>

// Number text as SCPI instruments read and write it. Everything here is independent of the C
// locale: the process-wide locale of a Qt program follows the user's settings.
namespace sim {

// Reads a decimal number (NR1, NR2 or NR3) followed by an optional unit suffix with an
// optional multiplier, as IEEE 488.2 suffixes go: "1.000E+3", "20 Hz", "10 Mhz", "100mV",
// "5 kOhm". The multiplier letters are those of SCPI, where "M" alone is milli while "MHZ"
// and "MOHM" are mega. Nullopt when the text is not a number.
std::optional<double> parseScpiNumber(const QByteArray& text);

// Scientific notation with a fixed count of decimals: formatScientific(1000, 5) = "1.00000E+03".
// plusSign adds "+" in front of non-negative values (Keysight's NR3 answers), lowerCase writes
// "e" (Rigol's answers).
QByteArray formatScientific(double value, int decimals, bool plusSign = true,
                            bool lowerCase = false);

// Integer with an explicit sign, as Keysight writes NR1 fields: "+1000", "-3".
QByteArray formatSignedInteger(long long value);

}  // namespace sim
