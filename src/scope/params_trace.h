#pragma once

#include <QRect>

// The mapping of the trace view between raw sample codes (or sample indices) and pixels:
// xi = round(x * Ax + Bx), yi = round(y * Ay + By). The view keeps one of these and adjusts it
// at every drawing; the XY read-out inverts the last one.
struct ParamsTrace {
    double Ax = 1.0;  // pixels per sample (time) or per code of channel 1 (XY)
    double Ay = 1.0;  // pixels per code
    double Bx = 0.0;  // pixels
    double By = 0.0;  // pixels

    // The screen point of (x, y); (0, 0) when either is not a number.
    void GrandeurToEcran(double x, double y, int& xi, int& yi) const;

    // The code (or index) under a pixel column / row; 0 when the scale is degenerate.
    int codeX(int xi) const;
    int codeY(int yi) const;
};

// How the codes of an acquisition relate to the screen.
struct FormatCodes {
    int nbrePoints = 0;
    int codage = 17;
    // The codes grow with the voltage (InfiniiVision words and bytes, Rigol DS1000Z bytes): code
    // 0 goes to the bottom (left in XY). DSO1000 and DSO3000 codes fall as the voltage rises,
    // so their code 0 goes to the top (right in XY).
    bool codesMontants = false;
};

// Sets the scales and offsets for a drawing area whose client rectangle is `zone` (right and
// bottom edges taken one past the last pixel, as the formulas expect). In XY mode the
// horizontal axis carries channel 1's codes instead of the sample index. A coding with no known
// code range keeps the previous scale of that axis.
void ajusteEchelles(ParamsTrace& p, const QRect& zone, const FormatCodes& format, bool modeXY);
