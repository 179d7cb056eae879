#pragma once

#include <QString>

class QWidget;

// The "Enregistrer" dialog of every window's CSV file, opening in `dossier`. A name typed
// without extension comes back with "." + `extension` (nomFichierCSV), so that a double-click
// opens the file in a spreadsheet; empty when the user cancels.
QString demandeFichierCsv(QWidget* parent, const QString& dossier,
                          const QString& filtre = QStringLiteral("Tableur CSV (*.csv)"),
                          const QString& extension = QStringLiteral("csv"));
