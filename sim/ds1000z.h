#pragma once

#include "sim/basic_scope.h"

// Rigol DS1000Z (DS1054Z): 1200 screen points over 12 divisions, 12000 points of memory when
// stopped, byte blocks with a 9-digit length read in windows set by :WAV:STARt/:STOP,
// volts = (code − YORigin − YREFerence) × YINCrement, measurements through :MEAS:ITEM?.
namespace sim {

class Ds1000Z : public BasicScope {
  public:
    Ds1000Z(QByteArray identification, const BenchPhysics* physics);

    void reset() override;

    static constexpr int kReference = 127;
    static constexpr int kMaxBytesPerRead = 250000;

  private:
    enum class Mode { Normal, Maximum, Raw };
    void install();
    int recordPoints() const;
    double yIncrement() const;
    int yOrigin() const;
    QByteArray data();
    bool measureItem(const Request& r);
    // Measurements go through :MEAS:ITEM? only; front-panel keys remain.
    bool executeUnmatched(const ProgramUnit& unit) override;

    Mode mode_ = Mode::Normal;
    bool ascii_ = false;
    int start_ = 1;
    int stop_ = 1200;
    int phaseSources_[2] = {1, 2};
    QByteArray timeMode_ = "MAIN";
};

}  // namespace sim
