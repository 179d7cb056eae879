/*
 * Declares the Appareils implementation over the oscilloscope and generator drivers. It holds them
 * by reference and owns neither, so both must outlive it.
 */
#pragma once

#include "app/appareils.h"

class TAgilent;
class TGBF;

// The main window's view of the link layer (listeVisa, messageVisa) and of the two drivers.
class AppareilsPilotes : public Appareils {
  public:
    AppareilsPilotes(TAgilent& agilent, TGBF& gbf) : agilent_(agilent), gbf_(gbf) {}

    void chercheAppareils() override;
    QStringList ressources() const override;
    QString messageVisa() const override;
    void initOscillo(const QString& ressource) override;
    bool oscilloOuvert() const override;
    QString identificateur() const override;
    bool infiniVision() const override;
    bool rigolDSZ() const override;
    bool bodeIntegre() const override;
    TransportOscillo transport() const override;
    void initGBF(const QString& ressource) override;
    bool gbfOuvert() const override;

  private:
    // Bound at construction; never reseated.
    TAgilent& agilent_;
    TGBF& gbf_;
};
