/*
 * Tests the 1-2-5 ladder helpers: rounding to the nearest rung, up or down to a rung, the next
 * rung above or beside a value, choosing volts and seconds per division, and a floor that turns
 * any double into an int. Zero, negative, NaN and infinite input gives NaN from every ladder
 * function, while floor gives a bounded int for every input.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "quantities/ladder.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(Ladder, RoundingFamilies) {
    // x, arrondi125, arrondi125Sup, arrondi125Inf, pas125Superieur
    const struct {
        // The order is x, then the expected results of arrondi125, arrondi125Sup, arrondi125Inf
        // and pas125Superieur.
        double x, arrondi, sup, inf, superieur;
    } cases[] = {
        {1, 1, 1, 1, 2},
        {1.5, 1, 2, 1, 2},
        {2, 2, 2, 2, 5},
        {3, 5, 5, 2, 5},
        {4.9, 5, 5, 2, 5},
        {5, 5, 5, 5, 10},
        {7, 10, 10, 5, 10},
        {9.99, 10, 10, 5, 10},
        {0.03, 0.05, 0.05, 0.02, 0.05},
        {0.2, 0.2, 0.2, 0.2, 0.5},
        {0.002, 0.002, 0.002, 0.002, 0.005},
        {1000, 1000, 1000, 1000, 2000},
        {2.0000000000000004, 2, 2, 2, 5},  // rounding noise does not skip a rung
        {1.9999999999999998, 2, 2, 2, 5},
        {1e300, 1e300, 1e300, 1e300, 2e300},
        {1e-300, 1e-300, 1e-300, 1e-300, 2e-300},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(arrondi125(c.x), c.arrondi) << c.x;
        EXPECT_DOUBLE_EQ(arrondi125Sup(c.x), c.sup) << c.x;
        EXPECT_DOUBLE_EQ(arrondi125Inf(c.x), c.inf) << c.x;
        EXPECT_DOUBLE_EQ(pas125Superieur(c.x), c.superieur) << c.x;
    }
    // Ladder values come out exactly as the literals, so callers may compare them with ==.
    EXPECT_EQ(pas125Superieur(0.03), 0.05);
    EXPECT_EQ(arrondi125Inf(0.0003), 0.0002);
}

TEST(Ladder, NeighbourStepsWalkTheLadder) {
    // pas125Voisin moves one rung up when its first argument is true and one rung down when it is
    // false.
    EXPECT_DOUBLE_EQ(pas125Voisin(true, 1), 2);
    EXPECT_DOUBLE_EQ(pas125Voisin(false, 1), 0.5);
    EXPECT_DOUBLE_EQ(pas125Voisin(true, 2), 5);
    EXPECT_DOUBLE_EQ(pas125Voisin(false, 2), 1);
    EXPECT_DOUBLE_EQ(pas125Voisin(true, 5), 10);
    EXPECT_DOUBLE_EQ(pas125Voisin(false, 5), 2);
    double x = 0.001;
    for (int i = 0; i < 12; ++i) x = pas125Voisin(true, x);
    EXPECT_DOUBLE_EQ(x, 10);  // 12 rungs: 0.002 0.005 0.01 ... 5 10
}

TEST(Ladder, ScaleChoices) {
    // 1 V RMS: peak 1.414 V, 1.414/4 = 0.354 -> 0.5 V/div.
    EXPECT_DOUBLE_EQ(calibreTension(1), 0.5);
    // 0.1 V gives 0.05 V/div, the case above scaled down by ten.
    EXPECT_DOUBLE_EQ(calibreTension(0.1), 0.05);
    // 1 kHz: two periods over 10 divisions is 0.2 ms/div, a ladder value, so the next one.
    EXPECT_DOUBLE_EQ(calibreTemps(1000), 5e-4);
    // 50 Hz gives 5 ms/div.
    EXPECT_DOUBLE_EQ(calibreTemps(50), 0.005);
}

TEST(Ladder, InvalidInputGivesNaN) {
    for (const double x : {0.0, -1.0, kNaN, kInf, -kInf}) {
        EXPECT_TRUE(std::isnan(arrondi125(x))) << x;
        EXPECT_TRUE(std::isnan(arrondi125Sup(x))) << x;
        EXPECT_TRUE(std::isnan(arrondi125Inf(x))) << x;
        EXPECT_TRUE(std::isnan(pas125Superieur(x))) << x;
        EXPECT_TRUE(std::isnan(pas125Voisin(true, x))) << x;
        EXPECT_TRUE(std::isnan(calibreTension(x))) << x;
    }
    EXPECT_TRUE(std::isnan(calibreTemps(0)));
    EXPECT_TRUE(std::isnan(calibreTemps(kNaN)));
    // The smallest double still has a rung; the largest rounds up past the double range.
    EXPECT_GT(arrondi125Sup(std::numeric_limits<double>::denorm_min()), 0);
    EXPECT_TRUE(std::isinf(arrondi125Sup(1.5e308)));
}

// Rounds toward minus infinity. NaN gives 0, and values beyond the int range, infinities included,
// clamp to INT_MAX or INT_MIN.
TEST(Ladder, FloorIsSafeForAnyInput) {
    const struct {
        double x;
        int floor;
    } cases[] = {
        {2.7, 2},         {-2.5, -3},        {-3, -3},        {0, 0},           {kNaN, 0},
        {1e300, INT_MAX}, {-1e300, INT_MIN}, {kInf, INT_MAX}, {-kInf, INT_MIN},
    };
    for (const auto& c : cases) EXPECT_EQ(quantities::floor(c.x), c.floor) << c.x;
}

}  // namespace
