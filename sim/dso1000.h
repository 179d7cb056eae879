#pragma once

#include "sim/basic_scope.h"

// Agilent DSO1000 (DSO1002A): 600 screen points over 12 divisions, 10240 points of memory when
// stopped, byte blocks or ASCII text, codes upside down (higher code, lower voltage: volts =
// (YREF − code) × YINC − YOR), front-panel keys over :KEY, trigger status over :TRIG:STAT?.
namespace sim {

class Dso1000 : public BasicScope {
  public:
    Dso1000(QByteArray identification, const BenchPhysics* physics);

    void reset() override;
    // Any remote command locks the front panel, until the Force key is pressed.
    void receive(const QByteArray& message) override;
    bool panelLocked() const { return panelLocked_; }

    static constexpr int kReference = 125;

  private:
    enum class PointsMode { Normal, Maximum, Raw };
    void install();
    int recordPoints() const;
    QByteArray preamble();
    QByteArray data();
    QByteArray keyAction(const QByteArray& key) const override;

    bool ascii_ = false;
    PointsMode pointsMode_ = PointsMode::Normal;
    int points_ = 600;
    bool beep_ = true;
};

}  // namespace sim
