/*
 * A test double for OscilloDSOX that writes every query and command it receives as text into
 * journal. It answers queries from the public fields mode, operCond and timScal. litValeurs runs
 * the optional lecture callback on data, and the bounds, channels, values and trace record are all
 * served from data. A test prepares an acquisition, for instance with rampe, sets the fields,
 * calls the code under test and compares journal with the expected command list.
 */
#pragma once

#include <QStringList>
#include <functional>

#include "drivers/data_agilent.h"
#include "scope/oscillo_dsox.h"

// An oscilloscope that answers the window from a prepared acquisition and writes down every
// command and query it receives.
class OscilloFactice : public OscilloDSOX {
  public:
    // The constructor marks it InfiniiVision, word coded, with two active channels V1 and V2 in
    // volts.
    TDataAgilent data;
    // Left default-constructed; GetValeurTemps derives sample times from its Increment and
    // Origine.
    TvoieTemps temps;
    QString id = QStringLiteral("AGILENT TECHNOLOGIES,DSO-X 2002A,MY00000001,02.43.2018020635");
    TTimeMode mode = tmMain;
    // Returned for every getInteger query, whatever the command; 8 stands for a running scope in
    // the tests.
    int operCond = 0;
    // Returned for every getFloat query; may be NaN to stand for an unusable answer.
    double timScal = 1e-3;
    bool stopLecture = false;  // the reading ends with the stop flag set
    // Copied from stopLecture at the end of each litValeurs and reported by stop().
    bool stop_ = false;
    int tourDebut = 0;  // what ChercheUnTour narrows to
    int tourFin = 0;
    QStringList journal;
    // Fills `data` when the window reads.
    std::function<void(TDataAgilent&)> lecture;

    OscilloFactice() {
        data.infiniVision = true;
        data.codage = kCodageMot;
        data.voies[1].Nom = "V1";
        data.voies[2].Nom = "V2";
        for (int v = 1; v <= 2; ++v) {
            data.voies[v].nomUnite = "V";
            data.voies[v].Signif = QStringLiteral("Tension voie %1").arg(v);
            data.voies[v].active = true;
        }
    }

    // An acquisition of n samples: channel 1 code 32768 + i, channel 2 code 32768 - i;
    // 1 mV per code around code 32768, 1 ms per sample.
    static std::function<void(TDataAgilent&)> rampe(int n) {
        // Codes wrap every 30000 samples, so channel 1 stays at or below 62767 and channel 2 at or
        // above 2769, within word codes. For example, i = 30001 gives 32769 on channel 1. Writing
        // also stops at kSamplesPerChannel, so a larger n only sets NbrePoints and fin.
        return [n](TDataAgilent& d) {
            d.NbrePoints = n;
            d.debut = 0;
            d.fin = static_cast<indiceVecteurOsc>(n - 1);
            for (int v = 1; v <= 2; ++v) {
                d.voies[v].Reference = 32768;
                d.voies[v].Increment = 0.001;
                d.voies[v].Origine = 0;
            }
            for (int i = 0; i < n && i < kSamplesPerChannel; ++i) {
                d.voies[1].valeurInt[i] = 32768 + i % 30000;
                d.voies[2].valeurInt[i] = 32768 - i % 30000;
            }
        };
    }

    TTimeMode TimeMode() override {
        journal << ":TIM:MODE?";
        return mode;
    }
    int getInteger(const QByteArray& c, int) override {
        journal << QString::fromLatin1(c);
        return operCond;
    }
    double getFloat(const QByteArray& c, double) override {
        journal << QString::fromLatin1(c);
        return timScal;
    }
    // Adds the leading colon, so root commands appear in journal in the same colon-led form as the
    // queries.
    void RootCommand(const QByteArray& c) override { journal << ":" + QString::fromLatin1(c); }
    void litValeurs() override {
        journal << "lecture";
        if (lecture) lecture(data);
        stop_ = stopLecture;
    }
    bool stop() const override { return stop_; }
    void unLock() override { journal << "unLock"; }
    bool rigolDSZ() const override { return false; }
    QString identificateur() const override { return id; }
    int NbrePoints() const override { return data.NbrePoints; }
    int debut() const override { return data.debut; }
    int fin() const override { return data.fin; }
    void setBornes(int d, int f) override {
        data.debut = static_cast<indiceVecteurOsc>(d);
        data.fin = static_cast<indiceVecteurOsc>(f);
    }
    const TvoieTemps& voieT() const override { return temps; }
    const TvoieOsc& voie(int n) const override { return data.voies[n]; }
    double GetValeur(int v, int i) const override { return data.GetValeur(v, i); }
    double GetValeurTemps(int i) const override { return i * temps.Increment + temps.Origine; }
    void ChercheUnTour(bool demiTour) override {
        journal << (demiTour ? "demi-tour" : "tour");
        // With tourDebut 100 and tourFin 300, a full tour sets bounds 100 to 300 and a half tour
        // sets 100 to 200 (integer halving).
        setBornes(tourDebut, demiTour ? tourDebut + (tourFin - tourDebut) / 2 : tourFin);
    }
    TraceRecord trace() const override {
        // The active flags are overwritten from channels 1 and 2 only.
        TraceRecord r = TraceRecord::de(data);
        r.active = {data.voies[1].active, data.voies[2].active};
        return r;
    }
};
