#include "export/export_file.h"

#include <QDir>
#include <QSaveFile>

#include "platform/dialogs.h"

QString messageErreurES(const QString& chemin, const QString& raison) {
    QString message =
        QStringLiteral("Erreur d'entrée/sortie : le fichier %1 n'a pas pu être écrit.")
            .arg(QDir::toNativeSeparators(chemin));
    if (!raison.isEmpty()) message += QStringLiteral("\n") + raison;
    return message;
}

bool ecritFichierExport(const QString& chemin, const QByteArray& contenu) {
    QSaveFile file(chemin);
    // A folder where no temporary file can be made may still hold a writable file.
    file.setDirectWriteFallback(true);
    bool ok = file.open(QIODevice::WriteOnly);
    if (ok) ok = file.write(contenu) == contenu.size();
    // A short write (a full disk) shows only in the flush: commit alone reports success and
    // would put a truncated file in place of the old one.
    if (ok) ok = file.flush() && file.error() == QFileDevice::NoError;
    if (ok) ok = file.commit();
    if (!ok) {
        const QString raison = file.errorString();
        file.cancelWriting();
        platform::warn(messageErreurES(chemin, raison));
    }
    return ok;
}
