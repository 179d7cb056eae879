/*
 * Builds the input/output error message and writes export files through platform::remplaceFichier,
 * warning the user with that message when the replacement fails.
 */
#include "export/export_file.h"

#include <QDir>

#include "platform/dialogs.h"
#include "platform/safe_file.h"

QString messageErreurES(const QString& chemin, const QString& raison) {
    QString message =
        QStringLiteral("Erreur d'entrée/sortie : le fichier %1 n'a pas pu être écrit.")
            .arg(QDir::toNativeSeparators(chemin));
    // The reason goes on its own line and is left out when empty.
    if (!raison.isEmpty()) message += QStringLiteral("\n") + raison;
    return message;
}

bool ecritFichierExport(const QString& chemin, const QByteArray& contenu) {
    QString raison;
    if (platform::remplaceFichier(chemin, contenu, &raison)) return true;
    platform::warn(messageErreurES(chemin, raison));
    return false;
}
