#pragma once

#include <array>
#include <optional>

#include "sim/capture.h"
#include "sim/measure.h"
#include "sim/scpi_instrument.h"

// Keysight/Agilent InfiniiVision scopes (DSO-X 2002A, DSOX1102G): two channels, 8 vertical and
// 10 horizontal divisions, an 8-bit converter, the built-in waveform generator (WGEN), and on
// the models that have it the frequency response analysis (FRANalysis).
namespace sim {

class FrequencyResponseAnalysis;

class InfiniiVision : public ScpiInstrument {
  public:
    struct Model {
        QByteArray identification;
        bool hasAnalysis = false;  // FRANalysis (the "G" models)
        bool hasGenerator = true;  // WGEN: a licence on the 2000 X-Series
    };
    // physics: the bench; wgenDrivesBench: the built-in generator's output is the bench's
    // source (when the bench has no external generator).
    InfiniiVision(Model model, BenchPhysics* physics, bool wgenDrivesBench);
    ~InfiniiVision() override;

    void reset() override;

    bool running() const { return running_; }
    // The frequency response analysis; null on the models without it.
    FrequencyResponseAnalysis* analysis() { return analysis_.get(); }
    const ChannelSettings& channel(int n) const { return channels_[std::size_t(n == 2)]; }
    double timeScale() const { return timeScale_; }
    // The built-in generator's settings.
    bool wgenOn() const { return wgenOutput_; }
    double wgenFrequency() const { return wgenFrequency_; }
    double wgenVpp() const { return wgenVpp_; }

    // AC coupling corner of the inputs, hertz.
    static constexpr double kAcCutoff = 3.5;
    // Converter codes per vertical division.
    static constexpr double kCodesPerDivision = 25;

  protected:
    // A frequency response analysis run is the only overlapped operation.
    bool operationPending() const override;

  private:
    enum class Format { Byte, Word, Ascii };
    enum class PointsMode { Normal, Maximum, Raw };
    struct Window {
        double t0 = 0;
        double dt = 0;
        int points = 0;
    };

    void installChannels();
    void installTimebaseAndTrigger();
    void installAcquisition();
    void installWaveform();
    void installMeasurements();
    void installGenerator();
    void installAnalysis();
    // Without the generator's licence every :WGEN header is refused as missing hardware.
    bool executeUnmatched(const ProgramUnit& unit) override;

    // The acquisition the data and measurements come from: a new one while running, the
    // last one when stopped.
    const CaptureFrame& frame();
    void acquire();
    Window screenWindow(int points) const;
    int recordPoints() const;

    // Sample values of a channel over a window, in volts, NaN for holes; *clipped is set
    // when the converter saturated.
    std::vector<double> channelVolts(int channel, const Window& w, std::vector<int>* states);
    // Codes as the WORD and BYTE formats carry them.
    QByteArray waveformData(int channel);
    QByteArray preamble();
    std::optional<TraceMeasurements> measureTrace(int channel);
    void answerMeasurement(std::optional<double> value);
    // Parses "[interval][,type][,source]" style parameters.
    struct MeasureArgs {
        bool cycle = false;
        bool ac = false;
        int sources[2] = {0, 0};
    };
    bool measureArgs(const Request& r, MeasureArgs* args);
    void publishGenerator();
    QByteArray nr3(double v) const;

    Model model_;
    BenchPhysics* physics_;
    bool wgenDrivesBench_;
    std::array<ChannelSettings, 2> channels_;
    double timeScale_ = 100e-6;
    double timePosition_ = 0;
    QByteArray timeMode_ = "MAIN";
    TriggerSettings trigger_;
    QByteArray triggerCoupling_ = "DC";
    QByteArray acquireType_ = "NORM";
    int averageCount_ = 8;
    bool running_ = true;
    std::uint64_t acquisitions_ = 0;
    bool holdFrame_ = false;  // measurements of two channels share one acquisition
    CaptureFrame frame_;
    Window frameWindow_;  // the time span the stored acquisition covers
    int waveformSource_ = 1;
    Format format_ = Format::Byte;
    bool lsbFirst_ = false;
    PointsMode pointsMode_ = PointsMode::Normal;
    int points_ = 1000;
    int measureSources_[2] = {1, 2};
    bool locked_ = false;
    bool wgenOutput_ = false;
    QByteArray wgenFunction_ = "SIN";
    double wgenFrequency_ = 1000;
    double wgenVpp_ = 0.5;
    double wgenOffset_ = 0;
    bool wgenFiftyOhm_ = false;
    std::unique_ptr<FrequencyResponseAnalysis> analysis_;
};

}  // namespace sim
