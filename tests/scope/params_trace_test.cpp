/*
 * Tests ajusteEchelles and the conversions ParamsTrace makes between codes and screen pixels.
 * FormatCodes carries a point count, a coding (18 words, 17 bytes in these cases) and a
 * rising-code flag. Each case starts from a fresh ParamsTrace.
 */
#include "scope/params_trace.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Expected slopes (A) and offsets (B) for one coding, code direction and XY choice.
struct CasEchelles {
    const char* nom;
    FormatCodes format;
    bool modeXY;
    double Ax, Ay, Bx, By;
};

// A 200 x 100 area at (10, 20): L = 10, T = 20, R = 210, B = 120.
TEST(ParamsTrace, ScalesFollowTheCodingAndTheCodeDirection) {
    // Word coding, time axis: Ax = 200 px / 1000 points = 0.2, and Ay = -100 / 65536 with By at
    // the bottom edge 120, so higher codes go up. Falling bytes make Ay positive with By at the
    // top edge 20. In XY mode the x axis spans the codes too, and falling bytes also flip it: Bx
    // at the right edge 210 and Ax = -200 / 256.
    const QRect zone(10, 20, 200, 100);
    const CasEchelles cas[] = {
        {"words, time", {1000, 18, true}, false, 200.0 / 1000, -100.0 / 65536, 10, 120},
        {"bytes rising, time", {1200, 17, true}, false, 200.0 / 1200, -100.0 / 256, 10, 120},
        {"bytes falling, time", {600, 17, false}, false, 200.0 / 600, 100.0 / 256, 10, 20},
        {"words, XY", {1000, 18, true}, true, 200.0 / 65536, -100.0 / 65536, 10, 120},
        {"bytes rising, XY", {1200, 17, true}, true, 200.0 / 256, -100.0 / 256, 10, 120},
        {"bytes falling, XY", {600, 17, false}, true, -200.0 / 256, 100.0 / 256, 210, 20},
    };
    for (const auto& c : cas) {
        ParamsTrace p;
        ajusteEchelles(p, zone, c.format, c.modeXY);
        EXPECT_DOUBLE_EQ(p.Ax, c.Ax) << c.nom;
        EXPECT_DOUBLE_EQ(p.Ay, c.Ay) << c.nom;
        EXPECT_DOUBLE_EQ(p.Bx, c.Bx) << c.nom;
        EXPECT_DOUBLE_EQ(p.By, c.By) << c.nom;
    }
}

// Coding 5 is neither words nor bytes: Ay keeps -0.25 while By still moves to the bottom edge 50.
// In XY mode Ax keeps the time scale 100 px / 100 points = 1 and Bx the left edge 0.
TEST(ParamsTrace, UnknownCodingKeepsTheVerticalScale) {
    ParamsTrace p;
    p.Ay = -0.25;
    p.Ax = 3.0;
    ajusteEchelles(p, QRect(0, 0, 100, 50), FormatCodes{100, 5, true}, true);
    EXPECT_DOUBLE_EQ(p.Ay, -0.25);
    EXPECT_DOUBLE_EQ(p.By, 50);
    EXPECT_DOUBLE_EQ(p.Ax, 1.0);  // the time scale set first stays for the XY axis
    EXPECT_DOUBLE_EQ(p.Bx, 0);
}

// Worked case: x = 3 gives 3 × 0.5 = 1.5, which rounds to 2, and y = 3 gives 100 - 1.5 = 98.5,
// which rounds to 98. NaN in either coordinate sends both to (0, 0), and huge values are clamped
// to ±1000000. Starting from -7 proves both outputs are written.
TEST(ParamsTrace, ScreenPointsRoundHalfToEvenAndNaNGoesToTheOrigin) {
    ParamsTrace p;
    p.Ax = 0.5;
    p.Ay = -0.5;
    p.Bx = 0;
    p.By = 100;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct {
        double x, y;
        int xi, yi;
    } cas[] = {
        {1, 1, 0, 100},                     // 0.5 -> 0, 99.5 -> 100
        {3, 3, 2, 98},                      // 1.5 -> 2, 98.5 -> 98
        {5, 0, 2, 100},                     // 2.5 -> 2
        {nan, 4, 0, 0},                     //
        {4, nan, 0, 0},                     //
        {1e300, 1e300, 1000000, -1000000},  // pinned far outside, never undefined
    };
    for (const auto& c : cas) {
        int xi = -7;
        int yi = -7;
        p.GrandeurToEcran(c.x, c.y, xi, yi);
        EXPECT_EQ(xi, c.xi) << c.x;
        EXPECT_EQ(yi, c.yi) << c.y;
    }
}

// A 256 × 256 area with rising bytes in XY gives one pixel per code (Ax 1, Ay -1, By 256), so
// codeX and codeY must return exactly 100 and 30. With zero slopes the inverse gives 0 rather than
// an infinite or NaN code.
TEST(ParamsTrace, PixelToCodeInvertsTheMappingAndSurvivesAFlatScale) {
    ParamsTrace p;
    ajusteEchelles(p, QRect(0, 0, 256, 256), FormatCodes{1000, 17, true}, true);
    int xi = 0;
    int yi = 0;
    p.GrandeurToEcran(100, 30, xi, yi);
    EXPECT_EQ(p.codeX(xi), 100);
    EXPECT_EQ(p.codeY(yi), 30);
    p.Ax = 0.0;
    p.Ay = 0.0;
    EXPECT_EQ(p.codeX(5), 0);
    EXPECT_EQ(p.codeY(5), 0);
}

}  // namespace
