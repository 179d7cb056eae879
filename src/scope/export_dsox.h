#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include "scope/oscillo_dsox.h"

// The InfiniiVision window's two ways out: the transfer text for Tracella and the CSV file,
// both over the driver's stretch debut..fin.

// The window's fields that go with the data.
struct ChampsPage {
    QString commentaire;  // the page comment
    QString nomConst;     // "Symbole"
    QString uniteConst;   // "Unité"
    QString valeurConst;  // "Valeur", sent as typed when it reads as a number
};

// The lines of the transfer text, in Tracella's 8-bit convention. A new document carries the
// title "Acquisition par " + identification and the graph block (with the XY names when the
// sending was narrowed to a period); a new page carries an empty title and no graph block.
// Rows: the samples echantillonsEnvoyes() keeps for `nombreChoisi`.
QList<QByteArray> texteTransfertDSOX(const OscilloDSOX& oscillo, bool nouveauDocument, bool xy,
                                     int nombreChoisi, const ChampsPage& champs,
                                     const QString& source);

// The CSV file: unless `dataOnly`, the lines "Acquisition par " + identification, names, units
// and meanings; then every sample of debut..fin, a missing value written NAN. Each line ends
// with a line feed.
QByteArray csvDSOX(const OscilloDSOX& oscillo, char separateur, QChar decimal, bool dataOnly);

// The channels shown on the instrument at the last reading, 1 then 2.
QList<int> voiesActives(const OscilloDSOX& oscillo);
