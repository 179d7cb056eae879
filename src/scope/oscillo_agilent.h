/*
 * Adapts the program's TAgilent driver to the OscilloDSOX interface the window works through. Each
 * call forwards to the driver held by reference, which must outlive this object. Only setBornes
 * and trace do more than forward, in the matching source file. fin and identificateur reshape what
 * the driver holds before returning it.
 */
#pragma once

#include "drivers/agilent.h"
#include "scope/oscillo_dsox.h"

// The InfiniiVision window's view of the program's oscilloscope driver.
class OscilloAgilent : public OscilloDSOX {
  public:
    explicit OscilloAgilent(TAgilent& agilent) : a_(agilent) {}

    TAgilent& agilent() { return a_; }

    TTimeMode TimeMode() override { return a_.TimeMode(); }
    int getInteger(const QByteArray& command, int defaut) override {
        return a_.getInteger(command, defaut);
    }
    double getFloat(const QByteArray& command, double defaut) override {
        return a_.getFloat(command, defaut);
    }
    void RootCommand(const QByteArray& command) override { a_.RootCommand(command); }
    // The family's own reader: the InfiniiVision words or the Rigol DS1000Z bytes.
    void litValeurs() override { a_.litValeurs(wScreen); }
    bool stop() const override { return a_.stop; }
    void unLock() override { a_.unLock(); }
    bool rigolDSZ() const override { return a_.rigolDSZ; }
    // The driver's identification bytes are read as Latin-1.
    QString identificateur() const override { return QString::fromLatin1(a_.identificateur); }
    QString messageLecture() const override { return a_.messageLecture; }

    int NbrePoints() const override { return a_.NbrePoints; }
    int debut() const override { return a_.debut; }
    // An empty record reports -1 whatever fin the driver still holds, so a loop from a debut of 0
    // or more to fin runs no times.
    int fin() const override { return a_.NbrePoints > 0 ? a_.fin : -1; }
    void setBornes(int debut, int fin) override;
    const TvoieTemps& voieT() const override { return a_.voieT; }
    // numero indexes the driver's channel array directly; the export code asks only for 1 and 2.
    const TvoieOsc& voie(int numero) const override { return a_.voies[numero]; }
    double GetValeur(int voie, int i) const override { return a_.GetValeur(voie, i); }
    double GetValeurTemps(int i) const override { return a_.GetValeurTemps(i); }
    void ChercheUnTour(bool demiTour) override { a_.ChercheUnTour(demiTour); }
    TraceRecord trace() const override;

  private:
    TAgilent& a_;
};
