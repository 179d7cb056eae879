#pragma once

#include <QColor>
#include <QPainter>
#include <QRect>

#include "scope/params_trace.h"
#include "scope/trace_record.h"

// The drawing routines of the trace view, on any painter (a widget or an image).
namespace dessin_trace {

inline const QColor kFond{0, 0, 0};
inline const QColor kArgent{192, 192, 192};
inline const QColor kVoie1{255, 255, 0};
inline const QColor kVoie2{0, 255, 0};
inline const QColor kRouge{255, 0, 0};

// Colour of stored curve i (from 0): the XY red darkened by ((i + 1) * 48) mod 256.
QColor couleurCourbeStockee(int i);

// Channels 1 and 2 against the sample index, visiting one sample in `pas`. Clipped and missing
// samples break the line and leave a red pixel on an edge of `clip`: clipped low on its bottom
// row, clipped high on its top row, no data on the row below the top.
void dessineTemps(QPainter& painter, const ParamsTrace& p, const TraceRecord& r, const QRect& clip,
                  int pas);

// Channel 2 against channel 1 over debut..fin, in `couleur`, with the current scales.
void dessineXY(QPainter& painter, const ParamsTrace& p, const TraceRecord& r,
               const QColor& couleur);

// The sample step of the time drawing: one sample per pixel of the widest screen line at most.
int pasTemps(int largeurEcran, int nbrePoints);

}  // namespace dessin_trace
