#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

#include "export/export_table.h"
#include "export/form_dde.h"

// The transfer text: the lines Tracella reads from the clipboard.

struct ConstanteExport {
    QString nom;
    QString unite;
    QString valeur;  // as typed
};

struct DonneesTransfert {
    std::optional<QString> source;  // first line: the running program's path
    std::optional<QString> titre;   // second line (may be empty)
    QString commentaire;
    bool commentaireGrec = false;
    QList<ColonneExport> colonnes;
    bool entetesGrec = false;  // names, units and meanings through codeGrec
    bool incertitudes = false;
    bool avecConstante = true;
    ConstanteExport constante;
    bool constanteGrec = false;
    // Rows in which a column other than the first has no value are left out.
    bool sauteLignesIncompletes = false;
    QList<QByteArray> graphe;  // the graph block, already in its 8-bit form
};

// Builds the lines (without line ends) in the 8-bit form.
QList<QByteArray> construitTexteTransfert(const DonneesTransfert& donnees);

// The oscilloscope windows' graph block: with `xy`, "&1 NOMX", channel 1's name, "&1 NOMY",
// channel 2's name; then k colours (the first k of the trace colours, whatever the channels)
// and k line styles "2", k being the number of active channels.
QList<QByteArray> grapheOscillo(int k, bool xy, const QByteArray& nomX, const QByteArray& nomY);

// The three oscilloscope windows' transfer texts.
enum class FamilleFenetre { dso3000, dso1000, infiniiVision };

struct EntreeOscillo {
    QString source;
    QString identification;
    QString commentaire;
    ColonneExport temps;
    QList<ColonneExport> voiesActives;  // channel 1 then 2, those shown
    QString nomVoie1;
    QString nomVoie2;
    ConstanteExport constante;
    // 0 "Tout", then the period choices of each window (the DSO3000 has more).
    int choixEnregistrement = 0;
};

// `ordre` is eLoad (a new document) or eAdd (a new page).
QList<QByteArray> texteTransfertOscillo(FamilleFenetre famille, Tenvoi ordre,
                                        const EntreeOscillo& entree);
