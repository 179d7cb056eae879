#pragma once

#include <QByteArray>
#include <QChar>
#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

#include "export/csv_file.h"
#include "export/export_table.h"
#include "export/form_dde.h"
#include "export/transfer_text.h"

// What a Bode window hands on: frequency, phase (when recorded) and gain per point, in the
// order the points were recorded, with their uncertainties.
struct DonneesBode {
    QString source;       // the running program's path (first line of a new document)
    QString titre;        // the window's caption (second line of a new document)
    QString commentaire;  // the "Signification" field, through codeGrec
    ColonneExport frequence;
    std::optional<ColonneExport> phase;
    ColonneExport gain;
    std::uint32_t couleurGain = 0;  // 0x00BBGGRR, written in decimal in the graph block
    std::uint32_t couleurPhase = 0;
    ConstanteExport constante;
};

// The transfer text, line by line in the 8-bit form: for eLoad the source and title lines
// first; then the comment, names, units and meanings (f, phi, G); one row per point; the
// uncertainty block "&n INCERT"; the constant block when a symbol and a number were typed;
// and the graph block (the gain, then the phase, against f, drawn with lines).
QList<QByteArray> texteTransfertBode(Tenvoi ordre, const DonneesBode& donnees);

// The CSV file: its title line, the names f, G and φ (when recorded), the units (`uniteGain`
// is the second unit: the letter G for the generator sweep, dB for the built-in analysis),
// then frequency, gain and phase per point. The title line tells the window apart.
QByteArray fichierCSVBode(FenetreCSV fenetre, const DonneesBode& donnees, const QString& uniteGain,
                          char separateur, QChar decimal);
