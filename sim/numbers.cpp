/*
 * Converts between SCPI number text and doubles without using the C locale. parseScpiNumber reads
 * the number with std::from_chars and scales it by the factor suffixFactor finds for the trailing
 * text. The two formatters build their answers with std::to_chars and QByteArray::number.
 */
#include "sim/numbers.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace sim {

namespace {

struct Suffix {
    const char* text;
    double factor;
};

// Longest first, so that "MHZ" is tried before "M" + "HZ" would make it milli-hertz.
const Suffix kSuffixes[] = {
    {"MOHM", 1e6}, {"MHZ", 1e6}, {"MA", 1e6}, {"EX", 1e18}, {"PE", 1e15}, {"T", 1e12},  {"G", 1e9},
    {"K", 1e3},    {"M", 1e-3},  {"U", 1e-6}, {"N", 1e-9},  {"P", 1e-12}, {"F", 1e-15},
};

const char* const kUnits[] = {"VPP", "VRMS", "DBM", "DB", "HZ", "OHM", "V", "S", "PCT", "DEG", "A"};

// An empty remainder counts as a unit, so a bare multiplier such as "K", or no suffix at all, is
// accepted.
bool isUnitText(const QByteArray& unit) {
    if (unit.isEmpty()) return true;
    for (const char* u : kUnits) {
        if (unit == u) return true;
    }
    return false;
}

// Multiplier of a suffix such as "MV", "KHZ", "MHZ", "NS", or nullopt.
std::optional<double> suffixFactor(const QByteArray& suffix) {
    if (isUnitText(suffix)) return 1.0;
    for (const Suffix& s : kSuffixes) {
        const qsizetype n = qsizetype(std::strlen(s.text));
        if (!suffix.startsWith(s.text)) continue;
        // These two entries count only when they are the whole suffix; otherwise the loop goes on
        // to the shorter entries, where "M" followed by a unit may still match, as "MV" gives
        // 1e-3.
        if (s.text == QByteArray("MHZ") || s.text == QByteArray("MOHM")) {
            if (suffix.size() == n) return s.factor;
            continue;
        }
        if (isUnitText(suffix.mid(n))) return s.factor;
    }
    return std::nullopt;
}

}  // namespace

std::optional<double> parseScpiNumber(const QByteArray& text) {
    const QByteArray t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    const char* begin = t.constData();
    const char* end = begin + t.size();
    // std::from_chars rejects a leading '+', so it is skipped here; "100mV" then reads 100, leaves
    // "MV" and gives 100 × 1e-3 = 0.1.
    if (*begin == '+') ++begin;
    double value = 0;
    auto [ptr, ec] = std::from_chars(begin, end, value);
    // Refuses text without digits, and also an infinity or NaN that from_chars did read.
    if (ec != std::errc() || ptr == begin || !std::isfinite(value)) return std::nullopt;
    const QByteArray suffix = QByteArray(ptr, end - ptr).trimmed().toUpper();
    const std::optional<double> factor = suffixFactor(suffix);
    if (!factor) return std::nullopt;
    return value * *factor;
}

QByteArray formatScientific(double value, int decimals, bool plusSign, bool lowerCase) {
    char buffer[64];
    auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, value,
                                   std::chars_format::scientific, decimals);
    if (ec != std::errc()) return QByteArray();
    QByteArray out(buffer, ptr - buffer);
    if (!lowerCase) out.replace('e', 'E');
    // std::signbit keeps the "+" off negative zero as well as off negative values.
    if (plusSign && !std::signbit(value)) out.prepend('+');
    return out;
}

QByteArray formatSignedInteger(long long value) {
    QByteArray out = QByteArray::number(value);
    // QByteArray::number already writes the "-" of negative values, so only the others need a
    // sign: 0 gives "+0".
    if (value >= 0) out.prepend('+');
    return out;
}

}  // namespace sim
