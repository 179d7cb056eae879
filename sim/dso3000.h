#pragma once

#include <QByteArray>

#include "sim/basic_scope.h"
#include "sim/instrument.h"

// Agilent DSO3000 (DSO3062A). Its SCPI travels over vendor control transfers on endpoint 0
// (see ControlInstrument); waveforms come back as hexadecimal text, "0xHH" tokens separated by
// spaces, codes upside down around 125 (volts = (125 − code) × YINC − YOR).
namespace sim {

class Dso3000 : public BasicScope {
  public:
    Dso3000(QByteArray identification, const BenchPhysics* physics);

    void reset() override;

    static constexpr int kReference = 125;
    static constexpr int kScreenPoints = 1000;
    static constexpr int kMemoryPoints = 4000;

  private:
    enum class Record { Screen, Memory, MaxPeak, MinPeak };
    void install();
    QByteArray hexRecord(Record record);
    QByteArray keyAction(const QByteArray& key) const override;

    bool beep_ = true;
};

// The USB side of the DSO3000: characters of a command one control transfer each, ended by a
// carriage return; the count of answer bytes waiting; up to 255 answer bytes per transfer.
class Dso3000Usb : public ControlInstrument {
  public:
    explicit Dso3000Usb(Dso3000* scope) : scope_(scope) {}

    int control(std::uint8_t requestType, std::uint8_t request, std::uint16_t value,
                std::uint16_t index, char* data, int length) override;
    bool connected() const override { return scope_->connected(); }

    static constexpr int kMaxChunk = 255;
    static constexpr qsizetype kMaxCommand = 4096;

  private:
    Dso3000* scope_;
    QByteArray command_;
};

}  // namespace sim
