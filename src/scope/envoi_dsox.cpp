/*
 * Helpers that thin a trace for Tracella: the confirmation text for large point counts, the step
 * between sent samples, and the sample indices kept as rows.
 */
#include "scope/envoi_dsox.h"

#include <algorithm>

namespace envoi_dsox {

QString questionNombrePoints(bool pasVisible, int indexNombre) {
    // Indices up to 2 (up to 4096 points) or past the list ask nothing; index 3 (8192) is the
    // first that asks.
    if (!pasVisible || indexNombre <= 2 || indexNombre >= static_cast<int>(kNombresPoints.size()))
        return {};
    return QStringLiteral("Nombre de points %1. Vous êtes sûr ?").arg(kNombresPoints[indexNombre]);
}

int pasEnvoi(int nombre, int choisi) {
    if (choisi <= 0) return 1;
    return std::max(nombre / choisi, 1);
}

std::vector<int> echantillonsEnvoyes(int debut, int fin, int choisi,
                                     const std::function<bool(int)>& complet) {
    std::vector<int> lignes;
    if (fin < debut || choisi <= 0) return lignes;
    const int pas = pasEnvoi(fin - debut + 1, choisi);
    int visites = 0;
    // Example: debut 0, fin 9999 and 2048 chosen give step 4. The count cap stops the loop after
    // 0, 4, …, 8188.
    for (int i = debut; i <= fin && visites < choisi; i += pas, ++visites)
        if (complet(i)) lignes.push_back(i);
    return lignes;
}

}  // namespace envoi_dsox
