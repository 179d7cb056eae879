#pragma once

#include <QString>
#include <QStringList>

// What the main window asks of the instrument link and of the two global drivers (the
// oscilloscope `Agilent` and the generator `GBF`): list the instruments, open them, and the
// identification and family flags that decide which mode windows fit.
enum class TransportOscillo { oLibUSB, oVisaCom, oRigol };

class Appareils {
  public:
    virtual ~Appareils() = default;

    // Rebuilds the list of instrument resources; the link's last message may change.
    virtual void chercheAppareils() = 0;
    virtual QStringList ressources() const = 0;
    virtual QString messageVisa() const = 0;

    // Opens the oscilloscope on the resource (an empty name: the directly attached DSO3000).
    // Once open, the session is kept: another name only classifies the stored identification.
    virtual void initOscillo(const QString& ressource) = 0;
    virtual bool oscilloOuvert() const = 0;
    virtual QString identificateur() const = 0;
    virtual bool infiniVision() const = 0;
    virtual bool rigolDSZ() const = 0;
    virtual bool bodeIntegre() const = 0;
    virtual TransportOscillo transport() const = 0;

    virtual void initGBF(const QString& ressource) = 0;
    virtual bool gbfOuvert() const = 0;
};
