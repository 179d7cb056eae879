#pragma once

#include <QWidget>
#include <functional>

class QPainter;

// The drawing area of an oscilloscope window (its paint box): it paints nothing itself and hands
// every paint request to its owner, with the rectangle to repaint.
class ZoneTrace : public QWidget {
    Q_OBJECT
  public:
    explicit ZoneTrace(QWidget* parent = nullptr);

    std::function<void(QPainter& painter, const QRect& clip)> OnPaint;

  protected:
    void paintEvent(QPaintEvent* event) override;
};
