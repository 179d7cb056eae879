#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <cmath>

class TAgilent;

// The small remote control of the multimeter window: time base, vertical scale and position of
// channels 1 and 2, trigger source, sweep, slope and level, and the read-back of the settings
// that the measurements depend on. No widget here: the window forwards its buttons and shows
// what the read-back returns.
//
// Each family is spoken to in the words its programming guide gives:
//   DSO3000 (libusb)   front-panel keys (":KEY:..."); trigger under ":TRIG:"
//   DSO1000            front-panel keys; trigger under ":TRIG:EDGE:", sweep ":TRIG:EDGE:SWE"
//   InfiniiVision      no keys: values computed and sent (":TIM:POS", ":CHAN<n>:SCAL", ...);
//                      the sweep is ":TRIG:SWE" (it is not a node of the edge trigger there)
//   Rigol DS1000Z      no ":KEY" subsystem: values computed and sent like InfiniiVision, the
//                      horizontal position is ":TIM:OFFS", the sweep ":TRIG:SWE"; its offset
//                      is added to the signal (a larger offset moves the trace up), the
//                      opposite of InfiniiVision's centre voltage; no external trigger input
//                      on the four-channel models.
enum class FamilleReglages { dso3000, dso1000, infiniiVision, ds1000z };

FamilleReglages familleReglages(const TAgilent& agilent);

// What the read-back learnt. NaN where the instrument gave nothing usable.
struct EtatReglages {
    double baseDeTemps = NAN;                      // s/div
    std::array<double, 3> calibre{NAN, NAN, NAN};  // V/div of channels 1 and 2 (index 0 unused)
    std::array<double, 3> offset{NAN, NAN, NAN};   // V, as the instrument gives it
    // Trigger source: 0 CH1, 1 CH2, 2 EXT, -1 not recognised.
    int source = -1;
    // Trigger slope: 0 rising, 1 falling, -1 not recognised.
    int pente = -1;
    // Whether each scale button may be pressed: "Réduire l'échelle" (a larger V/div) and
    // "Dilater l'échelle" (a smaller V/div), false at the family's limit in that direction.
    std::array<bool, 3> reduirePossible{false, false, false};
    std::array<bool, 3> dilaterPossible{false, false, false};
    bool arrete = false;  // the read-back was stopped before its queries
};

class ReglagesOscillo {
  public:
    explicit ReglagesOscillo(TAgilent& agilent) : a_(agilent) {}

    FamilleReglages famille() const;

    // The buttons and radio groups of the panel. `baseDeTemps` is the time base last read.
    void positionTemps(bool versLaGauche, double baseDeTemps);  // "Déplacer t=0"
    void echelleTemps(bool reduire, double baseDeTemps);        // larger s/div when reduire
    void echelleVoie(int voie, bool reduire);                   // larger V/div when reduire
    void positionVoie(int voie, bool monter);                   // "Déplacer"
    // source: 0 CH1, 1 CH2, 2 EXT.
    void niveau(bool monter, int source);
    void source(int item);  // 0 CH1, 1 CH2, 2 EXT
    void mode(int item);    // 0 Auto, 1 Normal
    void pente(int item);   // 0 Up, 1 Down
    // The external trigger input exists on this instrument.
    bool sourceExterneDisponible() const;

    // The instrument beeps at every remote key: silence it where the family has such a command.
    void silencieux();

    // How long the instrument needs to settle after a command before its settings are read:
    // 30000 × the time base + 100 ms below 50 ms/div, otherwise 1500 ms.
    static qint64 attenteMs(double baseDeTemps);

    // Waits attenteMs (the interface keeps answering; the wait ends on the driver's stop), then
    // reads the settings, unless stop was set.
    EtatReglages relit(double baseDeTemps);

    // The limits of the vertical scale of this family with a 1:1 probe, V/div.
    static double calibreMini(FamilleReglages f);
    static double calibreMaxi(FamilleReglages f);

  private:
    void touche(const QByteArray& nom);  // a front-panel key
    QByteArray prefixeDeclenchement() const;

    TAgilent& a_;
};
