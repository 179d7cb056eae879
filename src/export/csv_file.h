#pragma once

#include <QByteArray>
#include <QChar>
#include <QList>
#include <QString>

#include "export/export_table.h"

// CSV files of the mode windows: optional header lines, then one row per sample or point;
// every line ends with a single LF.

// A value with 15 significant digits and the given decimal character (0.00001 is 1E-5).
QString formatValeurCSV(double x, QChar decimal);

// The rows of the columns: values separated by `separateur`.
QByteArray lignesCSV(const QList<ColonneExport>& colonnes, char separateur, QChar decimal);

// One header line: the texts joined by the separator, in the 8-bit form.
QByteArray enteteCSV(const QStringList& textes, char separateur, bool grec);

// The file name for a name chosen in the save dialog: "." + `extension` (".CSV" unless the
// window says otherwise) is added to a name without extension, so that a double-click opens
// the file in a spreadsheet.
QString nomFichierCSV(const QString& choisi, const QString& extension = QStringLiteral("CSV"));

// The windows whose CSV files differ.
enum class FenetreCSV { dso3000, dso1000, infiniiVision, bodeGBF, bodeIntegre, multimetre };

// The whole file of a window: its header lines (left out by the oscilloscope windows when
// `dataOnly`), then the rows. `identification` serves the InfiniiVision window's first line.
// The multimeter separates with a TAB whatever the separator.
QByteArray fichierCSV(FenetreCSV fenetre, const QList<ColonneExport>& colonnes,
                      const QString& identification, char separateur, QChar decimal, bool dataOnly);
