/*
 * Turns doubles into text, taking every finite value through std::to_chars, which ignores the
 * locale, so the decimal character is substituted afterwards. arrondiSignificatif rounds to a
 * count of significant digits and splits the result into a digit string and a power of ten.
 * formatGeneral and formatFixe build plain or exponent text from those digits. formatValeurSCPI
 * reshapes to_chars scientific output, and formatValeurUnite scales through the prefix table
 * before calling formatGeneral.
 */
#include "quantities/number_format.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "platform/decimal.h"
#include "quantities/prefixes.h"

namespace {

// |x| rounded to `chiffres` significant digits: the digits without trailing zeros (at least one)
// and the power of ten of the first one. x must be finite and non-zero.
struct Chiffres {
    std::string digits;
    int exponent = 0;
};

Chiffres arrondiSignificatif(double x, int chiffres) {
    std::array<char, 64> buffer{};
    // Precision chiffres-1 in scientific form gives exactly chiffres significant digits: 1234.5
    // with 3 gives "1.23e+03", so digits "123" and exponent 3.
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::fabs(x),
                                      std::chars_format::scientific, chiffres - 1);
    const std::string text(buffer.data(), result.ptr);  // "d.ddde+XX"
    const std::size_t e = text.find('e');
    Chiffres c;
    for (std::size_t i = 0; i < e; ++i)
        if (text[i] != '.') c.digits.push_back(text[i]);
    // Integer from_chars refuses a leading '+', so it is skipped; a '-' is read as part of the
    // exponent.
    std::from_chars(text.data() + e + 1 + (text[e + 1] == '+' ? 1 : 0), text.data() + text.size(),
                    c.exponent);
    while (c.digits.size() > 1 && c.digits.back() == '0') c.digits.pop_back();
    return c;
}

QString nonFini(double x) {
    if (std::isnan(x)) return QStringLiteral("NAN");
    return x < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

}  // namespace

QString formatGeneral(double x, int chiffres, QChar separateur) {
    if (!std::isfinite(x)) return nonFini(x);
    // Zero, including -0, is written "0" with no sign.
    if (x == 0.0) return QStringLiteral("0");
    chiffres = std::clamp(chiffres, 1, 17);
    const Chiffres c = arrondiSignificatif(x, chiffres);
    const int n = static_cast<int>(c.digits.size());
    QString text;
    if (x < 0) text += QLatin1Char('-');
    // Plain notation: 0.00015 with 4 digits gives digits "15" and exponent -4, so "0", the
    // separator, three zeros and "15".
    if (c.exponent >= -4 && c.exponent < chiffres) {
        if (c.exponent < 0) {
            text += QLatin1Char('0');
            text += separateur;
            text += QString(-c.exponent - 1, QLatin1Char('0'));
            text += QString::fromLatin1(c.digits);
        } else {
            // 120 with 4 digits gives digits "12", exponent 2 and entiers 3, so "120"; 12.5 gives
            // "12", the separator and "5".
            const int entiers = c.exponent + 1;
            text += QString::fromLatin1(c.digits.substr(0, std::min(n, entiers)));
            if (n < entiers) text += QString(entiers - n, QLatin1Char('0'));
            if (n > entiers) {
                text += separateur;
                text += QString::fromLatin1(c.digits.substr(static_cast<std::size_t>(entiers)));
            }
        }
    } else {
        // Exponent form: 2.5e12 with 7 digits gives digits "25" and exponent 12, so "2.5E12";
        // QString::number writes a sign only for a negative exponent.
        text += QLatin1Char(c.digits[0]);
        if (n > 1) {
            text += separateur;
            text += QString::fromLatin1(c.digits.substr(1));
        }
        text += QLatin1Char('E');
        text += QString::number(c.exponent);
    }
    return text;
}

QString formatFixe(double x, int decimales, int chiffres, QChar separateur) {
    if (!std::isfinite(x)) return nonFini(x);
    chiffres = std::clamp(chiffres, 1, 17);
    decimales = std::clamp(decimales, 0, 30);
    QString text;
    if (x != 0.0) {
        const Chiffres c = arrondiSignificatif(x, chiffres);
        // 98765432 with 3 digits gives digits "988" and exponent 7, so "988" followed by 8 - 3 = 5
        // zeros.
        if (c.exponent >= chiffres) {
            // Digits beyond the significant ones are zeros, not the binary expansion of x.
            if (x < 0) text += QLatin1Char('-');
            text += QString::fromLatin1(c.digits);
            text += QString(c.exponent + 1 - static_cast<int>(c.digits.size()), QLatin1Char('0'));
            return text;
        }
        // Decimals are cut so the total stays within chiffres: 1234.56 with 5 digits has exponent
        // 3, so at most one decimal; 0.001234 with 2 digits allows 2 - 1 + 3 = 4 decimals,
        // "0.0012".
        decimales = std::min(decimales, std::max(0, chiffres - 1 - c.exponent));
    }
    // Below 10^chiffres the rounding at the last kept decimal is exact and short.
    std::array<char, 128> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), x,
                                      std::chars_format::fixed, decimales);
    text = QString::fromLatin1(buffer.data(), result.ptr - buffer.data());
    // For -0.001 with 2 decimals, to_chars writes "-0.00", which has no digit from 1 to 9.
    const bool zero = std::none_of(text.cbegin(), text.cend(), [](QChar ch) {
        return ch >= QLatin1Char('1') && ch <= QLatin1Char('9');
    });
    if (zero && text.startsWith(QLatin1Char('-'))) text.remove(0, 1);
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    // to_chars always writes '.', which is swapped for the requested separator here.
    if (point >= 0) text[point] = separateur;
    return text;
}

QString formatValeurFichier(double x) {
    return formatGeneral(x, 7, QLatin1Char('.'));
}

QByteArray formatValeurSCPI(double x) {
    if (!std::isfinite(x)) return nonFini(x).toLatin1();
    if (x == 0.0) return QByteArrayLiteral("0.000");  // also for -0: instruments want no "-0"
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), x,
                                      std::chars_format::scientific, 3);
    const std::string text(buffer.data(), result.ptr);  // "-d.ddde+XX"
    const std::size_t e = text.find('e');
    int exponent = 0;
    std::from_chars(text.data() + e + 1 + (text[e + 1] == '+' ? 1 : 0), text.data() + text.size(),
                    exponent);
    QByteArray out = QByteArray::fromStdString(text.substr(0, e));
    // 1.0 yields "1.000e+00", which is cut to "1.000".
    if (exponent != 0) {
        out += 'E';
        out += exponent < 0 ? '-' : '+';
        out += QByteArray::number(std::abs(exponent));
    }
    return out;
}

QString formatValeurUnite(double x, const QString& unite) {
    if (std::isnan(x)) return QStringLiteral(" ");
    double v = std::fabs(x);
    // Scales the magnitude: 0.0015 becomes v = 1.5 with index 8, letter m.
    const int c = quantities::ramenePrefixe(v);
    QString text;
    if (c == 0 || c == quantities::indexPrefixeMax) {
        text = QStringLiteral("0 ");
    } else {
        if (x < 0) text += QLatin1Char('-');
        // After scaling, v lies in [0.999, 999), so 4 digits always give plain notation here. At
        // index 9 the letter is empty, so 12 V prints as "12 V".
        text += formatGeneral(v, 4, QLatin1Char(platform::decimalSeparator()));
        text += QLatin1Char(' ');
        text += quantities::lettrePrefixe(c);
    }
    return text + unite;
}
