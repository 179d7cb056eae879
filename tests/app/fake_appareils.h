/*
 * Test double for Appareils. The test fills listed, instruments and the model flags, and the fake
 * records each oscilloscope and generator opening request so a test can check the order in which
 * resources were tried. initOscillo opens at most one session and keeps the first success. The
 * model flags report true only while that session is open.
 */
#pragma once

#include <QMap>
#include <QStringList>

#include "app/appareils.h"

// Instruments the main window sees, with the outcome of each opening chosen by the test.
class FakeAppareils : public Appareils {
  public:
    struct Instrument {
        QString id;
        bool ouvre = true;
    };

    QStringList listed;
    QMap<QString, Instrument> instruments;  // by resource name; "" is the direct DSO3000
    QString message;
    bool infini = false;
    bool rigol = false;
    bool integre = false;
    TransportOscillo kind = TransportOscillo::oVisaCom;

    QStringList oscilloInits;
    QStringList gbfInits;
    int recherches = 0;

    void chercheAppareils() override { ++recherches; }
    QStringList ressources() const override { return listed; }
    QString messageVisa() const override { return message; }
    void initOscillo(const QString& r) override {
        oscilloInits.append(r);
        if (ouvert_) return;  // an open session is kept
        const auto it = instruments.find(r);
        // An unknown resource, or one marked ouvre = false, leaves the session closed, so the
        // caller moves on to its next candidate.
        if (it == instruments.end() || !it->ouvre) return;
        ouvert_ = true;
        id_ = it->id;
    }
    bool oscilloOuvert() const override { return ouvert_; }
    QString identificateur() const override { return id_; }
    bool infiniVision() const override { return ouvert_ && infini; }
    bool rigolDSZ() const override { return ouvert_ && rigol; }
    bool bodeIntegre() const override { return ouvert_ && integre; }
    TransportOscillo transport() const override { return kind; }
    void initGBF(const QString& r) override {
        gbfInits.append(r);
        const auto it = instruments.find(r);
        // Unlike initOscillo, each call replaces the previous generator state, so a later failing
        // attempt leaves the generator closed.
        gbfOuvert_ = it != instruments.end() && it->ouvre;
    }
    bool gbfOuvert() const override { return gbfOuvert_; }

  private:
    bool ouvert_ = false;
    bool gbfOuvert_ = false;
    QString id_;
};
