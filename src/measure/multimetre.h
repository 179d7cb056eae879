#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <array>
#include <functional>

#include "export/export_table.h"
#include "export/form_dde.h"
#include "measure/cycle_mesure.h"
#include "measure/graphe_mult.h"

class TAgilent;

// The texts of the page that the multimeter window sends with its points.
struct PageMultimetre {
    QString commentaire;
    QString nomConstante;
    QString uniteConstante;
    QString valeurConstante;  // as typed
};

// What the window shows after a cycle (and while it runs): the caption and hint of each value
// label (0 frequency, 1 and 2 the channel quantities, 3 the phase) and the warnings over the
// graph.
struct AffichageMesure {
    std::array<QString, 4> legende;
    std::array<QString, 4> bulle;
    // "LabelErreur": its text, and whether it shows.
    QString texteErreur;
    bool erreurVisible = false;
    bool deuxPeriodes = false;  // "Moins de deux périodes ?"
    bool erreurAcq = false;     // "Erreur sur une mesure => point non acquis"
    // The frequency range changed: the fields "Freq. min" / "Freq. max" must show it.
    bool plageFrequence = false;
    // A channel quantity's range changed: its group box caption must be rebuilt.
    bool titres = false;
    bool redessine = false;  // the graph must be repainted
};

// The multimeter mode without its window: the five quantities and their graph, the measurement
// cycle applied to them, the recorded points and what is sent or saved of them. The window
// copies its check boxes into phaseActive and continu, forwards its buttons here and shows
// what comes back; the command line can drive it the same way.
class TMultimetre {
  public:
    explicit TMultimetre(TAgilent& agilent);

    TAgilent& agilent() { return a_; }

    TgrapheMult GrapheMult;
    bool phaseActive = true;  // "Phase active"
    bool continu = false;     // "Activer": continuous updating
    // More than 3 points are recorded and have been neither sent nor saved since.
    bool AcqASauver = false;
    // A Tracella document has been created from this window ("Nouvelle Page", "Ajouter").
    bool premierePageOK = false;

    // The quantities take their starting descriptions; the frequency is read on channel 1 and
    // drawn on a logarithmic axis.
    void InitVoies();
    // "CH1 tension efficace +5 V": channel, meaning, sign and top of the range of quantity q.
    QString titreGroupe(int q) const;
    // " Ve ": the symbol of quantity q between blanks.
    QString legendeVoie(int q) const;

    // One measurement cycle read into the quantities. pendantCycle runs at each yield with
    // what is known so far.
    AffichageMesure CycleMesure();
    std::function<void(const AffichageMesure&)> pendantCycle;
    const AffichageMesure& affichage() const { return affichage_; }
    // The last cycle ran to its end and every reading of it is good: its values may be
    // recorded.
    bool pointValable() const { return pointValable_; }
    bool enCours() const { return enCours_; }

    // Records the values of the last cycle as a point; false (nothing recorded) when that
    // cycle failed or was stopped, or when the table is full.
    bool enregistre();
    bool peutAcquerir() const { return GrapheMult.NbrePoints() < kPointsMax; }
    void defait();  // the last point goes
    void raz();     // every point goes

    // The columns of the table: "f" then the active quantities 1, 2, 3, in recording order.
    QList<ColonneExport> colonnes() const;
    // The transfer text: the points are first sorted by frequency (and the phase unwrapped).
    QList<QByteArray> texteTransfert(Tenvoi ordre, const PageMultimetre& page,
                                     const QString& source);
    // The tab-separated file, with the given decimal character.
    QByteArray fichier(QChar decimal) const;

  private:
    void appliqueLecture(const LectureCycle& l, int q, bool continuCycle);
    void termine(const LectureCycle& l);

    TAgilent& a_;
    TCycleMesure cycle_;
    AffichageMesure affichage_;
    std::array<bool, 4> appliquee_{};
    bool pointValable_ = false;
    bool enCours_ = false;
    bool enregistrementDemande_ = false;
};
