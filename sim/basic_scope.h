#pragma once

#include <algorithm>
#include <array>
#include <optional>

#include "sim/capture.h"
#include "sim/measure.h"
#include "sim/scpi_instrument.h"

// What the Agilent DSO1000, Agilent DSO3000 and Rigol DS1000Z share: two channels, an 8-bit
// converter with 25 codes per division, 12 (DSO1000, DS1000Z) or 10 (DSO3000) horizontal
// divisions, edge trigger, run/stop, and automatic measurements on the screen record. Each
// model adds its own waveform subsystem and measurement syntax.
namespace sim {

class BasicScope : public ScpiInstrument {
  public:
    struct Geometry {
        int divisions = 12;        // horizontal
        int screenPoints = 600;    // the displayed record
        int memoryPoints = 10240;  // a stopped record, read as memory
        double acCutoff = 5;       // hertz
        int centreCode = 125;      // converter code of the screen centre
        int channels = 2;          // analog inputs, CHANnel1..n
    };
    BasicScope(QByteArray identification, const BenchPhysics* physics, Geometry geometry);

    void reset() override;

    bool running() const { return running_; }
    const ChannelSettings& channel(int n) const { return channels_[index(n)]; }
    double timeScale() const { return timeScale_; }

  protected:
    struct Window {
        double t0 = 0;
        double dt = 0;
        int points = 0;
    };
    enum SampleState { kValid = 0, kClippedLow = 1, kClippedHigh = 2 };

    // Header keywords of the shared commands differ a little between the families.
    struct Dialect {
        const char* triggerPrefix = "TRIGger[:EDGE]";  // where SOURce, SLOPe, LEVel hang
        // Where SWEep and COUPling hang: under the edge node, or (DS1000Z) under TRIGger only.
        const char* sweepPrefix = "TRIGger[:EDGE]";
        bool externalTrigger = true;     // an EXT trigger input
        QByteArray invalid = "9.9E+37";  // the answer of an impossible measurement
        bool lowerCaseNumbers = true;
        int decimals = 3;
    };
    void installCommon(const Dialect& dialect);

    const CaptureFrame& frame();
    void acquire();
    Window screenWindow(int points) const;
    // Volts at the input, before the converter.
    std::vector<double> inputVolts(int channel, const Window& w);
    // Volts as the 8-bit converter gives them back, and the state of each sample.
    std::vector<double> channelVolts(int channel, const Window& w, std::vector<int>* states);
    // Converter code of a voltage, before any family turns it upside down: the centre code
    // plus 25 per division above the screen centre (the screen centre being −offset: these
    // families shift the trace by the offset). Not clamped.
    int converterCode(double volts, const ChannelSettings& c) const;
    double codeVolts(int code, const ChannelSettings& c) const;
    std::optional<TraceMeasurements> measureTrace(int channel);
    QByteArray number(double v) const;
    QByteArray measurementAnswer(std::optional<double> value) const;
    // The measurement of a keyword (VRMS, FREQuency, ...) as these families name them, or
    // false when the keyword is unknown.
    bool measure(const QByteArray& keyword, int channel, int other, std::optional<double>* value);
    // CHANn or CHANNELn for an input this model has.
    bool channelParam(const QByteArray& p, int* channel) const;
    // The settings of input n (an external trigger, 0, uses channel 1's for its level).
    ChannelSettings& settings(int n) { return channels_[index(n)]; }
    const ChannelSettings& settings(int n) const { return channels_[index(n)]; }
    static std::size_t index(int n) { return std::size_t(std::clamp(n, 1, kMaxChannels) - 1); }
    static constexpr int kMaxChannels = 4;
    // :WAVeform:SOURce CHANn and its query, on waveformSource_.
    void installWaveformSource();
    // ":MEAS:<item>? [CHANn[,CHANm]]" and ":KEY:<key>": the item or key is the last node.
    bool executeUnmatched(const ProgramUnit& unit) override;
    void autoscale();
    // The front-panel action of a key name as this model's firmware spells it ("TIME_INC" on
    // one family is "TIME_SCALE_INC" on another): one of the names pressKey knows, or empty
    // for a key this model does not have. Without a :KEY subsystem, always empty.
    virtual QByteArray keyAction(const QByteArray& key) const;
    // Runs a front-panel action: RUN, SINGLE, AUTO, FORCE, TIME_SCALE_INC/DEC,
    // TIME_POS_INC/DEC, CHn_SCALE_INC/DEC, CHn_POS_INC/DEC, TRIG_LVL_INC/DEC.
    void pressKey(const QByteArray& action);
    struct KeyName {
        const char* name;    // as the firmware spells it, compared without regard to case
        const char* action;  // what pressKey runs
    };
    // The action of key in a model's table, or empty.
    template <std::size_t N>
    static QByteArray lookUpKey(const KeyName (&table)[N], const QByteArray& key) {
        for (const KeyName& k : table) {
            if (key.compare(k.name, Qt::CaseInsensitive) == 0) return k.action;
        }
        return QByteArray();
    }

    const BenchPhysics* physics_;
    // The channel that :WAVeform:DATA? and the preamble describe.
    int waveformSource_ = 1;
    Geometry geometry_;
    Dialect dialect_;
    std::array<ChannelSettings, kMaxChannels> channels_;
    double timeScale_ = 1e-3;
    double timePosition_ = 0;
    TriggerSettings trigger_;
    QByteArray acquireType_ = "NORMAL";
    bool running_ = true;
    bool panelLocked_ = false;
    bool waiting_ = false;  // the last acquisition found no trigger in normal sweep
    std::uint64_t acquisitions_ = 0;
    bool holdFrame_ = false;  // measurements of two channels share one acquisition
    CaptureFrame frame_;
};

}  // namespace sim
