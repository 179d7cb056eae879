/*
 * Replaces a file by writing a hidden temporary file beside its target and renaming it over that
 * target, and turns errno values into French reasons. The temporary file takes the old file's
 * permission bits, or the umask default for a new file, and is synced and closed before the
 * rename. Any failure unlinks it and builds a capitalised sentence from the errno.
 */
#include "platform/safe_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>

namespace platform {

// Phrases are lower case without a full stop so callers can embed them or capitalise them; an
// unlisted value gives the generic phrase with its number.
QString raisonErreurFichier(int errorNumber) {
    switch (errorNumber) {
        case ENOENT:
            return QStringLiteral("le dossier n'existe pas");
        case EACCES:
        case EPERM:
            return QStringLiteral("l'accès est refusé");
        case EROFS:
            return QStringLiteral("le support est en lecture seule");
        case ENOSPC:
            return QStringLiteral("le disque est plein");
        case EDQUOT:
            return QStringLiteral("le quota de disque est dépassé");
        case EFBIG:
            return QStringLiteral("le fichier dépasse la taille permise");
        case EISDIR:
            return QStringLiteral("un dossier porte ce nom");
        case ENOTDIR:
            return QStringLiteral("un élément du chemin n'est pas un dossier");
        case ENAMETOOLONG:
            return QStringLiteral("le nom est trop long");
        case EIO:
            return QStringLiteral("le support ne répond pas (erreur matérielle)");
        case EMFILE:
        case ENFILE:
            return QStringLiteral("trop de fichiers sont ouverts");
        case EBUSY:
        case ETXTBSY:
            return QStringLiteral("le fichier est utilisé par un autre programme");
        case ELOOP:
            return QStringLiteral("le chemin forme une boucle de liens");
        default:
            return QStringLiteral("erreur du système n° %1").arg(errorNumber);
    }
}

namespace {

// A whole write, however the system cuts it; false with errno set.
bool ecritTout(int fd, const QByteArray& contenu) {
    const char* p = contenu.constData();
    qint64 reste = contenu.size();
    // write may take fewer bytes than asked: the pointer and the count move on by what was taken,
    // and an interrupted call is retried.
    while (reste > 0) {
        const ssize_t n = ::write(fd, p, static_cast<size_t>(reste));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // A zero-byte write would loop forever, so it is reported as a full disk.
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        p += n;
        reste -= n;
    }
    return true;
}

}  // namespace

bool remplaceFichier(const QString& chemin, const QByteArray& contenu, QString* raison) {
    // A link is followed: the file it points to is the one replaced, the link stays.
    QFileInfo info(chemin);
    // Working from the link's target keeps the temporary file in the target's folder, so the
    // rename replaces the target and not the link.
    const QString cible = info.isSymLink() ? info.symLinkTarget() : info.absoluteFilePath();
    const QFileInfo infoCible(cible);
    const QString dossier = infoCible.absolutePath();

    // E.g. /home/u/data.txt gives /home/u/.data.txt.XXXXXX; mkstemp replaces the six X in place to
    // name the file it creates.
    QByteArray modele =
        QFile::encodeName(QDir(dossier).filePath(QStringLiteral(".") + infoCible.fileName())) +
        ".XXXXXX";
    const int fd = ::mkstemp(modele.data());
    if (fd < 0) {
        const int e = errno;
        if (raison) {
            *raison = QStringLiteral("Aucun fichier ne peut être créé dans le dossier %1 : %2.")
                          .arg(QDir::toNativeSeparators(dossier), raisonErreurFichier(e));
            if (infoCible.exists()) *raison += QStringLiteral(" L'ancien fichier est intact.");
        }
        return false;
    }

    // The new file gets the old one's permissions, or those of any new file.
    struct stat ancien {};
    mode_t mode;
    if (::stat(QFile::encodeName(cible).constData(), &ancien) == 0) {
        mode = ancien.st_mode & 07777;
    } else {
        // umask can only be read by setting it, so it is set to zero and put straight back.
        const mode_t masque = ::umask(0);
        ::umask(masque);
        mode = 0666 & ~masque;
    }

    bool ok = ecritTout(fd, contenu);
    if (ok) ok = ::fchmod(fd, mode) == 0;
    // On disk before the rename: a crash must not leave an empty file in the old one's place.
    if (ok) ok = ::fsync(fd) == 0;
    int e = ok ? 0 : errno;
    // A failing close counts too, but an earlier error keeps its own errno.
    if (::close(fd) != 0 && ok) {
        ok = false;
        e = errno;
    }
    if (ok && ::rename(modele.constData(), QFile::encodeName(cible).constData()) != 0) {
        ok = false;
        e = errno;
    }
    // E.g. ENOSPC at the write gives "Le disque est plein. L'ancien fichier est intact." when a
    // file existed before.
    if (!ok) {
        ::unlink(modele.constData());
        if (raison) {
            *raison = raisonErreurFichier(e);
            raison->replace(0, 1, raison->at(0).toUpper());
            *raison += QLatin1Char('.');
            if (infoCible.exists()) *raison += QStringLiteral(" L'ancien fichier est intact.");
        }
    }
    return ok;
}

}  // namespace platform
