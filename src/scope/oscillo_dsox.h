#pragma once

#include <QByteArray>
#include <QString>

#include "drivers/time_mode.h"
#include "drivers/voie_osc.h"
#include "scope/trace_record.h"

// What the InfiniiVision window asks of the oscilloscope driver: the commands and queries of its
// reading sequence, the reader, and the last acquisition. The program's driver stands behind it
// (see oscillo_agilent.h); tests may put a recording one.
class OscilloDSOX {
  public:
    virtual ~OscilloDSOX() = default;

    virtual TTimeMode TimeMode() = 0;
    virtual int getInteger(const QByteArray& command, int defaut) = 0;
    virtual double getFloat(const QByteArray& command, double defaut) = 0;
    // Sends ":" + command and waits for the operation to complete.
    virtual void RootCommand(const QByteArray& command) = 0;
    // Reads the screen record of both channels with the family's reader; clears the stop flag
    // first.
    virtual void litValeurs() = 0;
    virtual bool stop() const = 0;
    virtual void unLock() = 0;
    virtual bool rigolDSZ() const = 0;
    virtual QString identificateur() const = 0;
    // What went wrong in the last reading, in French; empty when all of it arrived.
    virtual QString messageLecture() const { return {}; }

    // The last acquisition.
    virtual int NbrePoints() const = 0;
    virtual int debut() const = 0;
    // The last sample of the stretch; below debut when the acquisition is empty.
    virtual int fin() const = 0;
    virtual void setBornes(int debut, int fin) = 0;
    virtual const TvoieTemps& voieT() const = 0;
    virtual const TvoieOsc& voie(int numero) const = 0;
    virtual double GetValeur(int voie, int i) const = 0;
    virtual double GetValeurTemps(int i) const = 0;
    // Narrows debut..fin to one period (or half of one) of the two-channel record.
    virtual void ChercheUnTour(bool demiTour) = 0;
    // The acquisition as the trace view reads it.
    virtual TraceRecord trace() const = 0;
};
