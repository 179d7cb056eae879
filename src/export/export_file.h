#pragma once

#include <QByteArray>
#include <QString>

// Writes an export file (CSV, document). The bytes go to a temporary file that replaces the
// old one only once complete, so that a failed write (full disk, read-only folder) leaves the
// old file as it was. On failure the user sees the input/output error message and false is
// returned; the caller keeps its data.
bool ecritFichierExport(const QString& chemin, const QByteArray& contenu);

// "Erreur d'entrée/sortie" with the file and the system's reason.
QString messageErreurES(const QString& chemin, const QString& raison);
