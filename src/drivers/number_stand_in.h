#pragma once

// TEMPORARY: stands in for the quantities layer's reader of instrument numbers until it is
// merged; removed then.
#include <QByteArray>
#include <charconv>
#include <limits>

namespace drivers_stand_in {

inline double lireNombreAppareil(const QByteArray& text) {
    const QByteArray t = text.trimmed();
    double v = 0;
    const char* first = t.constData();
    const char* last = first + t.size();
    if (!t.isEmpty() && *first == '+') ++first;
    const auto [end, ec] = std::from_chars(first, last, v);
    if (t.isEmpty() || ec != std::errc() || end != last)
        return std::numeric_limits<double>::quiet_NaN();
    return v;
}

}  // namespace drivers_stand_in
using drivers_stand_in::lireNombreAppareil;
