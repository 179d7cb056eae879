/*
 * Works on the raw codes of channels 1 and 2. phaseFromSamples finds one period on the channel
 * with the larger swing and correlates the channels over it to get the lag angle; it also writes
 * each channel's min, max and mid-range. chercheUnTour finds where the figure traced by the two
 * channels returns near its start point. Both limit the sample count to the record array first.
 */
#include "drivers/record_analysis.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Keeps nbrePoints inside the record array: a negative count gives 0, a too large one the array
// size.
int boundedCount(int nbrePoints) {
    return std::clamp(nbrePoints, 0, kSamplesPerChannel);
}

}  // namespace

// A single fold each way: 270 gives -90, -200 gives 160.
double foldPhase(double degrees) {
    if (std::isnan(degrees)) return degrees;
    if (degrees > 180.0) degrees -= 360.0;
    if (degrees < -180.0) degrees += 360.0;
    return degrees;
}

double phaseFromSamples(VoiesOsc& voies, int nbrePoints) {
    if (!voies[1].active || !voies[2].active) return kNaN;
    const int n = boundedCount(nbrePoints);
    if (n < 1) return kNaN;
    for (int k = 1; k <= 2; ++k) {
        TvoieOsc& v = voies[k];
        const auto first = v.valeurInt.begin();
        const auto [lo, hi] = std::minmax_element(first, first + n);
        v.valeurMin = *lo;
        v.valeurMax = *hi;
        // The sum is taken in 64 bits so two large codes cannot overflow before halving.
        v.valeurMoy = static_cast<std::int32_t>(
            (static_cast<std::int64_t>(*hi) + static_cast<std::int64_t>(*lo)) / 2);
    }
    const TvoieOsc& v1 = voies[1];
    const TvoieOsc& v2 = voies[2];
    const std::int64_t span1 = std::int64_t{v1.valeurMax} - v1.valeurMin;
    const std::int64_t span2 = std::int64_t{v2.valeurMax} - v2.valeurMin;
    // On equal swings channel 2 is the reference.
    const TvoieOsc& ref = span1 > span2 ? v1 : v2;
    // Deviation from mid-range, in 64 bits: 16-bit codes multiply past 32 bits.
    auto x = [&ref](int i) -> std::int64_t { return std::int64_t{ref.code(i)} - ref.valeurMoy; };

    const int h = n / 2;
    int deb = 0;
    std::int64_t s0 = 0;
    // Skips leading samples that sit exactly at mid-range, at most up to half the record, to get
    // the sign of the first half-wave.
    do {
        s0 = x(deb);
        ++deb;
    } while (s0 == 0 && deb <= h);
    // Sign only: the products below must not overflow.
    s0 = s0 > 0 ? 1 : (s0 < 0 ? -1 : 0);
    while (deb < h && x(deb) * s0 > 0) ++deb;
    // The 16-sample jumps keep noise near a crossing from passing for the next crossing.
    int fin = deb + 16;
    while (fin < n - 16 && x(fin) * s0 < 0) ++fin;
    fin += 16;
    while (fin < n && x(fin) * s0 > 0) ++fin;
    if (fin >= n) return kNaN;

    // A quarter period shifts channel 2 by 90 degrees; the sum below needs j + q inside the
    // record.
    const int q = (fin - deb) / 4;
    if (fin + q >= n) return kNaN;
    double c = 0.0;
    double s = 0.0;
    // For channel 2 lagging by phi, c is proportional to cos phi and s to sin phi, so atan2(s, c)
    // gives phi.
    for (int j = deb; j < fin; ++j) {
        const std::int64_t y1 = std::int64_t{v1.code(j)} - v1.valeurMoy;
        c += static_cast<double>(y1 * (std::int64_t{v2.code(j)} - v2.valeurMoy));
        s += static_cast<double>(y1 * (std::int64_t{v2.code(j + q)} - v2.valeurMoy));
    }
    if (c == 0.0 && s == 0.0) return kNaN;
    return std::atan2(s, c) * 180.0 / M_PI;
}

TourBounds chercheUnTour(const VoiesOsc& voies, int nbrePoints, bool demiTour) {
    const int n = boundedCount(nbrePoints);
    // The whole-record default, returned whenever no turn is found.
    TourBounds t{0, nbrePoints - 1};
    if (n < 16) return t;
    t.fin = n - 1;

    const TvoieOsc& v1 = voies[1];
    const TvoieOsc& v2 = voies[2];
    double f[3] = {0.0, 0.0, 0.0};
    for (int k = 1; k <= 2; ++k) {
        const auto first = voies[k].valeurInt.begin();
        // Sample 0 is left out of the swing used to scale each channel.
        const auto [lo, hi] = std::minmax_element(first + 1, first + n);
        // A flat channel adds nothing to the distance instead of an infinite factor.
        f[k] = *hi > *lo ? 1.0 / (static_cast<double>(*hi) - *lo) : 0.0;
    }

    // The start: the earliest extreme of either channel in the first half of the record.
    int s = n;
    for (int k = 1; k <= 2; ++k) {
        const TvoieOsc& v = voies[k];
        int iMax = 0;
        int iMin = 0;
        for (int i = 1; i <= n / 2; ++i) {
            if (v.code(i) > v.code(iMax)) iMax = i;
            if (v.code(i) < v.code(iMin)) iMin = i;
        }
        s = std::min({s, iMax, iMin});
    }

    auto d = [&](int i) {
        return std::abs(static_cast<double>(v1.code(i)) - v1.code(s)) * f[1] +
               std::abs(static_cast<double>(v2.code(i)) - v2.code(s)) * f[2];
    };

    // Move away from the start, come back near it, then keep the closest return.
    int i = s + 1;
    while (i < n && d(i) <= 0.5) ++i;
    if (i >= n) return t;
    ++i;
    while (i < n && d(i) >= 0.05) ++i;
    if (i >= n) return t;
    int fin = i;
    double best = 0.05;
    for (++i; i < n; ++i) {
        const double di = d(i);
        if (di < best) {
            best = di;
            fin = i;
        }
        if (di > 0.05) break;
    }
    // One more sample closes the loop, unless fin is already the last sample.
    if (fin < n - 1) ++fin;
    t.debut = s;
    // With demiTour the end is halfway between start and return.
    t.fin = demiTour ? s + (fin - s) / 2 : fin;
    return t;
}
