#pragma once

#include <QString>
#include <array>
#include <functional>
#include <vector>

// How the InfiniiVision window thins a trace before handing it to Tracella.
namespace envoi_dsox {

// The point counts offered in "Nombre de points", in list order; 2048 is chosen at start.
inline constexpr std::array<int, 7> kNombresPoints{1024, 2048, 4096, 8192, 16384, 32768, 50000};
inline constexpr int kIndexNombreDefaut = 1;
// The point-count group shows only for traces longer than this.
inline constexpr int kSeuilPas = 1024;

// The question asked before sending a long trace, or an empty text when none is due: the
// point-count group is shown and the chosen count is 8192 or more.
QString questionNombrePoints(bool pasVisible, int indexNombre);

// The sample step that spreads `nombre` samples over at most `choisi` rows: nombre div choisi,
// at least 1.
int pasEnvoi(int nombre, int choisi);

// The samples that become rows: from debut in steps of pasEnvoi(fin - debut + 1, choisi), at
// most `choisi` samples visited, none past fin; a visited sample for which `complet` is false
// (an active channel has no value) gives no row.
std::vector<int> echantillonsEnvoyes(int debut, int fin, int choisi,
                                     const std::function<bool(int)>& complet);

}  // namespace envoi_dsox
