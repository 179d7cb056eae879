#pragma once

#include <QByteArray>
#include <QString>

// Numbers written for three readers: Tracella (documents and transfer texts), the instruments
// (command arguments) and the screen. NaN is written "NAN", infinities "INF" and "-INF".

// General format with at most `chiffres` significant digits (1 to 17): the shortest text, plain
// notation when 1e-4 <= |x| < 10^chiffres, otherwise mantissa, "E", a "-" only for a negative
// exponent, and the exponent without leading zeros (2.5E12, 1.5E-6). `separateur` is the decimal
// character written.
QString formatGeneral(double x, int chiffres, QChar separateur);

// Fixed notation with `decimales` decimals, but never more than `chiffres` significant digits
// (decimals are dropped first, then the digits beyond `chiffres` are written as zeros):
// 1.5 -> "1.50", 1234.56 -> "1234.6", 123456 -> "123460" for 2 decimals and 5 digits. A negative
// value that rounds to zero is written without its sign.
QString formatFixe(double x, int decimales, int chiffres, QChar separateur);

// For Tracella: general format with 7 significant digits, always with '.'.
QString formatValeurFichier(double x);

// For command arguments: 4 significant digits in exponent form with '.' (1.500E+3, 2.000E-10);
// the suffix of a zero exponent is dropped (1 is written 1.000).
QByteArray formatValeurSCPI(double x);

// For the screen: 4 significant digits with the current decimal separator, a blank, the
// engineering prefix letter and the unit (0.0015 and "V" give "1.5 mV"). NaN gives " "; zero and
// magnitudes beyond the prefix table (below 1e-24 or from about 1e27 up) give "0 " and the unit.
QString formatValeurUnite(double x, const QString& unite);
