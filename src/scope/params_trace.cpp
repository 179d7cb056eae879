#include "scope/params_trace.h"

#include <algorithm>
#include <cmath>

namespace {

// Pixel coordinates far outside any screen are pinned here, so that the conversion to an
// integer is always defined and the painter still sees an off-screen point.
constexpr double kPixelLimit = 1.0e6;

int versPixel(double v) {
    // Rounds half to even (the current rounding mode is the default one).
    return static_cast<int>(std::nearbyint(std::clamp(v, -kPixelLimit, kPixelLimit)));
}

int versCode(double v) {
    if (!std::isfinite(v)) return 0;
    return static_cast<int>(std::nearbyint(std::clamp(v, -1.0e9, 1.0e9)));
}

// Number of codes spanned by a coding, or 0 when unknown.
double etendueCodes(int codage) {
    if (codage == 17) return 256.0;
    if (codage == 18) return 65536.0;
    return 0.0;
}

}  // namespace

void ParamsTrace::GrandeurToEcran(double x, double y, int& xi, int& yi) const {
    if (std::isnan(x) || std::isnan(y)) {
        xi = 0;
        yi = 0;
        return;
    }
    xi = versPixel(x * Ax + Bx);
    yi = versPixel(y * Ay + By);
}

int ParamsTrace::codeX(int xi) const {
    return Ax == 0.0 ? 0 : versCode((xi - Bx) / Ax);
}

int ParamsTrace::codeY(int yi) const {
    return Ay == 0.0 ? 0 : versCode((yi - By) / Ay);
}

void ajusteEchelles(ParamsTrace& p, const QRect& zone, const FormatCodes& format, bool modeXY) {
    const double L = zone.left();
    const double T = zone.top();
    const double R = zone.left() + zone.width();
    const double B = zone.top() + zone.height();
    const double etendue = etendueCodes(format.codage);

    if (format.nbrePoints > 0) p.Ax = (R - L) / format.nbrePoints;
    p.Bx = L;

    if (format.codesMontants) {
        if (etendue > 0) p.Ay = (T - B) / etendue;
        p.By = B;
    } else {
        p.Ay = (B - T) / 256.0;
        p.By = T;
    }

    if (!modeXY) return;
    if (format.codesMontants) {
        if (etendue > 0) p.Ax = (R - L) / etendue;
        p.Bx = L;
    } else {
        p.Ax = (L - R) / 256.0;
        p.Bx = R;
    }
}
