/*
 * Gives bounded access to export columns: reads past a column's end become NaN, the row count is
 * the first column's length, and texts become 8-bit through codeGrec or the code page.
 */
#include "export/export_table.h"

#include <cmath>
#include <limits>

#include "platform/codepage.h"
#include "quantities/partner_text.h"

namespace {

double lu(const std::vector<double>& v, std::size_t i) {
    return i < v.size() ? v[i] : std::numeric_limits<double>::quiet_NaN();
}

}  // namespace

double ColonneExport::valeur(std::size_t i) const {
    return lu(valeurs, i);
}

double ColonneExport::incertitude(std::size_t i) const {
    return lu(incertitudes, i);
}

std::size_t nombreLignes(const QList<ColonneExport>& colonnes) {
    // An empty column list has zero rows.
    return colonnes.isEmpty() ? 0 : colonnes.first().valeurs.size();
}

QByteArray texte8bits(const QString& texte, bool grec) {
    return grec ? codeGrec(texte) : platform::toCodePage(texte);
}
