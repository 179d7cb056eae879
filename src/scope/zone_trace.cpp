/*
 * Implements the paint box, which forwards each paint event's rectangle to OnPaint and fills it
 * black when no callback is set.
 */
#include "scope/zone_trace.h"

#include <QPaintEvent>
#include <QPainter>

ZoneTrace::ZoneTrace(QWidget* parent) : QWidget(parent) {
    // Every paint covers its rectangle with the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(200, 150);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void ZoneTrace::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    if (OnPaint)
        OnPaint(painter, event->rect());
    else
        painter.fillRect(event->rect(), Qt::black);
}
