#pragma once

#include "sim/basic_scope.h"

// Rigol DS1000Z (DS1054Z): four inputs, 1200 screen points over 12 divisions, 12000 points of
// memory when stopped, byte blocks with a 9-digit length read in windows set by
// :WAV:STARt/:STOP, volts = (code − YORigin − YREFerence) × YINCrement, measurements through
// :MEAS:ITEM?, no :KEY subsystem. The DS1000Z-S models add a two-channel signal source.
namespace sim {

class Ds1000Z : public BasicScope {
  public:
    struct Options {
        bool hasSource = false;    // a DS1000Z-S: the built-in signal source
        bool drivesBench = false;  // its source 1 is the bench's source
    };
    Ds1000Z(QByteArray identification, BenchPhysics* physics, Options options);

    void reset() override;

    // Source 1 of a DS1000Z-S.
    bool sourceOn() const { return source_[0].on; }
    double sourceFrequency() const { return source_[0].frequency; }
    double sourceVpp() const { return source_[0].vpp; }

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

    struct Source {
        bool on = false;
        QByteArray function = "SIN";
        double frequency = 1000;
        double vpp = 5;
        double offset = 0;
        bool fiftyOhm = false;
    };
    void installSource();
    void publishSource();

    Options options_;
    BenchPhysics* benchPhysics_;
    std::array<Source, 2> source_;
    Mode mode_ = Mode::Normal;
    enum class Format { Byte, Word, Ascii };
    Format format_ = Format::Byte;
    bool statusWaiting_ = true;  // the next running status query shows the trigger wait
    int start_ = 1;
    int stop_ = 1200;
    int phaseSources_[2] = {1, 2};
    QByteArray timeMode_ = "MAIN";
};

}  // namespace sim
