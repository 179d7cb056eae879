/*
 * Keeps the two "Tracella" folder paths in one function-local state that is built lazily:
 * dossierDocuments and dossierDonnees call initDossiers on first use. initDossiers asks
 * dossierSpecial for each base folder and creates the subfolder under it. remplaceDossierSpecial
 * fills an override map that dossierSpecial reads before asking the system. An override therefore
 * reaches the cached paths only after initDossiers runs again.
 */
#include "quantities/folders.h"

#include <QDir>
#include <QMap>
#include <QStandardPaths>

namespace {

struct Dossiers {
    bool prets = false;
    QString documents;
    QString donnees;
    // Overrides keyed by folder id; an id present here wins over QStandardPaths.
    QMap<int, QString> remplacements;
};

Dossiers& etat() {
    static Dossiers dossiers;
    return dossiers;
}

QString dossierTracella(int id) {
    // Without the special folder, "Tracella" alone names a folder of the working directory.
    const QString chemin = dossierSpecial(id) + QStringLiteral("Tracella");
    // The result of mkpath is not checked, so the path is returned whether or not the folder
    // exists.
    QDir().mkpath(chemin);
    return avecBarreFinale(chemin);
}

}  // namespace

QString dossierSpecial(int id) {
    const auto remplacement = etat().remplacements.constFind(id);
    // An override is returned as given, with only a separator appended; it is not converted to
    // native separators.
    if (remplacement != etat().remplacements.constEnd()) return avecBarreFinale(*remplacement);
    QString chemin;
    if (id == dossierMesDocuments)
        chemin = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    else if (id == dossierDonneesApplications)
        chemin = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (chemin.isEmpty()) return QString();
    return avecBarreFinale(QDir::toNativeSeparators(chemin));
}

QString avecBarreFinale(const QString& path) {
    if (path.endsWith(QLatin1Char('/')) || path.endsWith(QDir::separator())) return path;
    return path + QDir::separator();
}

void initDossiers() {
    Dossiers& d = etat();
    d.documents = dossierTracella(dossierMesDocuments);
    d.donnees = dossierTracella(dossierDonneesApplications);
    d.prets = true;
}

QString dossierDocuments() {
    if (!etat().prets) initDossiers();
    return etat().documents;
}

QString dossierDonnees() {
    if (!etat().prets) initDossiers();
    return etat().donnees;
}

namespace quantities {

void remplaceDossierSpecial(int id, const QString& path) {
    if (path.isEmpty())
        etat().remplacements.remove(id);
    else
        etat().remplacements.insert(id, path);
}

}  // namespace quantities
