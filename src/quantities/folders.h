#pragma once

#include <QString>

// The working folders shared with Tracella: "Tracella" under the user's documents folder and
// under the user's data folder. Both paths end with a separator once set up.

// Identifiers of the special folders.
inline constexpr int dossierMesDocuments = 5;
inline constexpr int dossierDonneesApplications = 26;

// The path of a special folder with a trailing separator: 5 is the user's documents folder, 26
// the per-user data folder shared by applications (~/.local/share on Linux). Empty when the
// system cannot give it, and for any other id.
QString dossierSpecial(int id);

// `path` with the platform separator appended unless it already ends with one ('/' is taken as
// a separator on every platform).
QString avecBarreFinale(const QString& path);

// Builds both folder paths and creates the "Tracella" folders with every missing level above
// them (a failure is left to the writers, which report it). Run once at start-up; the accessors
// below run it on first use if start-up did not.
void initDossiers();

QString dossierDocuments();
QString dossierDonnees();

namespace quantities {

// Makes dossierSpecial(id) answer `path` instead of asking the system (an empty path puts the
// system back). Tests point the folders at a temporary directory this way, then call
// initDossiers again.
void remplaceDossierSpecial(int id, const QString& path);

}  // namespace quantities
