#pragma once

#include "sim/physics.h"
#include "sim/scpi_instrument.h"

// Agilent 33220A function generator. Its output drives the bench when the bench has one.
// Amplitudes are kept as the open-circuit voltage, which is what reaches a high-impedance
// load; what the instrument shows and answers is that voltage as seen by the load it has been
// told about (OUTPut:LOAD), in the unit of VOLTage:UNIT.
namespace sim {

class Generator33220A : public ScpiInstrument {
  public:
    // physics: the bench the output is wired to, or null.
    Generator33220A(QByteArray identification, BenchPhysics* physics);

    void reset() override;

    enum class Unit { Vpp, Vrms, Dbm };
    bool outputOn() const { return output_; }
    double frequency() const { return frequency_; }
    double openCircuitVpp() const { return emfVpp_; }
    double openCircuitOffset() const { return emfOffset_; }
    double loadOhms() const { return load_; }  // infinity for INFinity
    bool syncOn() const { return sync_; }
    bool keyLocked() const { return keyLock_; }
    Unit unit() const { return unit_; }

  private:
    void install();
    void publish();
    double loadFactor() const;                   // load voltage / open-circuit voltage
    double displayedAmplitude() const;           // in the current unit
    bool setAmplitude(double value, Unit unit);  // value in that unit; false when impossible
    void setOffset(double displayedOffset);
    void clampOffset();
    QByteArray number(double v) const;

    BenchPhysics* physics_;
    QByteArray function_ = "SIN";
    double frequency_ = 1000;
    double emfVpp_ = 0.2;
    double emfOffset_ = 0;
    double load_ = 50;
    bool output_ = false;
    bool sync_ = true;
    bool keyLock_ = false;
    Unit unit_ = Unit::Vpp;
};

}  // namespace sim
