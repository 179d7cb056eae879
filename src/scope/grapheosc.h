#pragma once

#include <QPainter>
#include <QRect>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "drivers/data_agilent.h"
#include "scope/params_trace.h"
#include "scope/trace_record.h"

// The trace view of the oscilloscope windows: channels 1 and 2 against the sample index, or
// channel 2 against channel 1 (XY) with the stored curves. It keeps no copy of the acquisition:
// it asks its source for the driver's current one at every drawing.
class TgrapheOsc {
  public:
    using Source = std::function<TraceRecord()>;

    explicit TgrapheOsc(Source source);

    QWidget* PaintBox = nullptr;  // the drawing area, set by the owning window
    ParamsTrace params;           // Ax, Ay, Bx, By of the last drawing
    bool modeXY = false;
    // Stored acquisitions drawn in XY mode, in this order; owned by the view.
    std::vector<std::unique_ptr<TDataAgilent>> oldCourbes;
    // Width of the whole screen in pixels: the time drawing visits about one sample per pixel
    // of it. Taken from the primary screen at creation.
    int largeurEcran = 1920;

    void GrandeurToEcran(double x, double y, int& xi, int& yi) const {
        params.GrandeurToEcran(x, y, xi, yi);
    }

    // XY read-out: (xi, yi) snaps to the nearest drawn sample within 256 pixels (|dx| + |dy|),
    // then becomes the two channels' voltages under the scales of the last drawing.
    void EcranToGrandeur(int& xi, int& yi, double& vx, double& vy) const;

    // Draws everything into `client` (the area's rectangle); `clip` is the part to repaint.
    void DrawG(QPainter& painter, const QRect& client, const QRect& clip);
    // Draws the whole area of PaintBox from its paint handler.
    void DrawG(QPainter& painter);

  private:
    void dessineAxesZero(QPainter& painter, const TraceRecord& r, const QRect& client) const;

    Source source_;
};
