#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// The system's reason for a failed file operation (an errno value), in French, as a sentence
// without its final full stop: "le disque est plein".
QString raisonErreurFichier(int errorNumber);

// Replaces the file's contents as one step: the bytes go to a new file beside it, which takes
// the old one's place only once complete and on disk. The old file is never written in place,
// so a failure (no room for a new file in that folder, a full disk) leaves it whole. On
// failure `raison` tells why, in French.
bool remplaceFichier(const QString& chemin, const QByteArray& contenu, QString* raison);

}  // namespace platform
