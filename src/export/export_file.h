#pragma once

#include <QByteArray>
#include <QString>

// Writes an export file (CSV, document). The bytes go to a new file beside it that replaces the
// old one only once complete, so that a failed write (full disk, a folder where no file can be
// made) leaves the old file as it was: it is never written in place. On failure the user sees
// the input/output error message with the reason in French, and false is returned; the caller
// keeps its data.
bool ecritFichierExport(const QString& chemin, const QByteArray& contenu);

// "Erreur d'entrée/sortie" with the file and the reason.
QString messageErreurES(const QString& chemin, const QString& raison);
