#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "drivers/data_agilent.h"
#include "drivers/sample_decoding.h"
#include "drivers/time_mode.h"
#include "drivers/voie_fran.h"
#include "drivers/voie_osc.h"
#include "link/liaison_osc.h"

class QProgressBar;

// The oscilloscope driver: SCPI commands and queries in each family's dialect, waveform
// acquisition and decoding, the built-in generator and the built-in frequency response
// analysis. One object (Agilent) lives for the whole run. Nothing here throws: instrument
// trouble shows as a default value, NaN, an empty record or a message in messageLecture.
//
// Dialects, chosen by the family flags and the transport kind usb:
//   DSO3000 (oLibUSB)  vendor control transfers, hexadecimal text records, phase computed
//   DSO1000 (oVisaCom) byte blocks with an ASCII fallback, ":MEAS:PPHA?"
//   InfiniiVision      word blocks, no front-panel keys, ":MEAS:PHAS? CHAN1,CHAN2"
//   Rigol DS1000Z      byte blocks per channel, ":MEAS:ITEM? ...", no front-panel keys
//   oRigol             a re-labelled session that exchanges nothing; handled like the DSO3000
class TAgilent : public TLiaisonOsc {
  public:
    // USB identifiers of the DSO3000 looked for when no resource name is given.
    static constexpr std::uint16_t kVendorDso3000 = 0x0957;
    static constexpr std::uint16_t kProductDso3000 = 0x179B;

    TAgilent();
    ~TAgilent() override;

    // ---- Commands: each sends one line, then waits for the operation to complete.
    void RootCommand(const QByteArray& command);  // ":" + command
    // ":KEY:" + command; nothing on InfiniiVision and DS1000Z, which have no :KEY subsystem.
    void KeyCommand(const QByteArray& command);
    void ChanCommand(const QByteArray& command, int ch);  // ":CHAN<ch>:" + command
    // ":TRIG:EDGE:" or ":TRIG:" + command, the node the family's tree has for it.
    void TrigCommand(const QByteArray& command);
    void FreqAnalysisCommand(const QByteArray& command);  // ":FRAN:" + command

    // ---- Queries.
    double getFloat(const QByteArray& command, double defaut);
    int getInteger(const QByteArray& command, int defaut);
    bool getBool(const QByteArray& ordre);
    bool getVoieActive(int voie);
    double getCoeffWav(const QByteArray& command, double defaut);  // ":WAV:" + command + "?"
    // An automatic measurement (keyword such as "FREQ" or "VRMS", sent in the family's own
    // spelling: motCleMesure) of channel voie. NaN when the instrument cannot measure (its
    // 9.9E+37), refuses the query or does not answer: a missing reading never reads as 0.
    double getMeasure(const QByteArray& command, int voie);
    // RMS of channel voie with its mean removed, volts; NaN as for getMeasure. InfiniiVision
    // measures it itself (":MEAS:VRMS? DISP,AC,CHAN<n>"); the other families have no AC form of
    // their RMS item, so the driver asks for the screen's RMS and mean and removes the mean.
    double getRMSAC(int voie);
    // Phase of channel 2 minus phase of channel 1 in degrees, in [-180, 180]: negative when
    // channel 2 lags. NaN when it cannot be measured, is refused or gets no answer. Computed
    // from the last acquisition on the DSO3000 and oRigol kinds.
    double phase();
    TTimeMode TimeMode();

    // Waits until the instrument reports that every pending operation is complete, polling
    // "*OPC?" every 200 ms while the interface goes on answering, or until stop is set.
    void waitOPC();
    // Gives the front panel back to the user.
    void unLock();
    // Vertical scale for a sine of RMS value Veff (volts per division, limited to
    // [0.01, 5]); returns the scale sent.
    double setChanScaleEff(double Veff, int ch);
    // Vertical scale from a wanted scale gamme (the next 1-2-5 step, limited to [0.01, 5]).
    double setChanScaleCalibre(double gamme, int ch);
    // Time base that shows two periods of frequency freq over ten divisions.
    void setTimeScale(double freq);

    // ---- Acquisition of channels 1 and 2 by the family's reader. Clears stop first. False
    // when the answer could not be read (a conversion error); what was read is kept.
    bool litValeurs(TLectureWav lectureWav);
    void litValeursInfiniVision();
    void litValeursRigolDSZ();
    // One InfiniiVision channel in the record already chosen (source, points, format and byte
    // order): the number of words stored.
    int litVoieMots(indiceVoieOsc voie);

    // Volts of sample i of channel voie; NaN for a code that carries no value and for an index
    // outside the record array.
    double GetValeur(indiceVoieOsc voie, int i) const;
    // Volts of any code of channel voie (NaN only for the InfiniiVision hole and clip codes).
    double valeurVolt(indiceVoieOsc voie, int valeurI) const;
    // Seconds of sample i.
    double GetValeurTemps(int i) const { return i * voieT.Increment + voieT.Origine; }
    // The code of 0 V on channel voie.
    int zero(indiceVoieOsc voie) const;
    Terreur isOK(int z) const { return etatCode(codage, z); }
    // Sets debut and fin to one turn (or half a turn) of the channel 1 / channel 2 figure.
    void ChercheUnTour(bool demiTour);
    // Copies the acquisition into data.
    void sauve(TDataAgilent& data) const;

    // ---- Built-in generator (InfiniiVision and Rigol DS1000Z). Setting a property stores the
    // clamped value; sinus sends it.
    double Veff() const { return FVeff; }
    void setVeff(double x);
    double frequence() const { return Ffreq; }
    void setFrequence(double x);
    void sinus(bool init);

    // ---- Built-in frequency response analysis: reads the result table into voiesF
    // (frequency, amplitude, gain, phase) and sets NbrePoints, debut and fin.
    void litValeursFreqAnalysis();
    // The same read without waiting for the end of the analysis: the table the instrument
    // holds now (during a run, the points measured so far).
    void litTableFreqAnalysis();

    CodeFamily codeFamily() const { return codeFamilyOf(infiniVision, rigolDSZ); }

    double FVeff = 0.0;  // RMS volts of the built-in generator
    double Ffreq = 0.0;  // hertz
    indiceVecteurOsc debut = 0;
    indiceVecteurOsc fin = 0;
    VoiesOsc voies;
    // Analysis columns, created on the first analysis read and kept.
    std::array<std::unique_ptr<TvoieFRAN>, 4> voiesF;
    TvoieTemps voieT;
    std::int32_t NbrePoints = 0;
    // Attached by the window that asks for an acquisition; may be null.
    QProgressBar* ProgressBar = nullptr;
    // Set by a window's stop control (handlers run inside the waits); every wait and reader
    // tests it.
    bool stop = false;
    std::int32_t avgCount = 0;
    std::int32_t codage = kCodageOctet;
    // The last byte-block read received fewer than half of its samples.
    bool pbDataByte = false;
    double VeffMax = 1.76;
    // What went wrong in the last acquisition or analysis read, in French; empty when all of
    // it arrived (records cut to the array size and unreadable answers are said here).
    QString messageLecture;

  private:
    // Sends one line; false when the transport refused it.
    bool send(const QByteArray& line) { return writeString(line); }
    double phaseFromRecord();
    bool litPreambule(indiceVoieOsc voie);
    void setProgressMaximum(int maximum);
    void setProgress(int position, bool repaint = false);
    void noteTruncated();

    bool litValeursDSO3000(TLectureWav lectureWav);
    void litVoieHexa(indiceVoieOsc voie, TLectureWav lectureWav);
    bool litValeursDSO1000(TLectureWav lectureWav);
    // Selects the channel and the data format, reads the preamble and asks for the data; false
    // (with the conversion message) when the preamble cannot be read.
    bool demandeDonneesDSO1000(indiceVoieOsc voie, const QByteArray& format);
    bool litVoieOctets(indiceVoieOsc voie, TLectureWav lectureWav);
    bool litVoieASCII(indiceVoieOsc voie, TLectureWav lectureWav);
    int litVoieRigol(indiceVoieOsc voie, int points);
    QByteArray readAnswerBytes(qsizetype limit);
    // Reads each active channel with lit (which gives the count it stored), fills the first
    // blancs codes of an inactive one with 255, and sets the record to the smaller count of the
    // active channels.
    void litVoiesActives(const std::function<int(indiceVoieOsc)>& lit, std::size_t blancs);
    // Decodes a block answer (bytes or 16-bit words) into the codes of channel voie and notes
    // a record cut to the code array; returns the count stored.
    int decodeBloc(indiceVoieOsc voie, const QByteArray& bytes, bool mots);
};
