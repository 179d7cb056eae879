/*
 * Tests the builders of exported pages and columns from acquisition records. pageStockee turns the
 * debut to fin range of a stored TDataAgilent into volts for both channels through GetValeur.
 * colonnesAcquisition builds a time column followed by the chosen channels, clipped to the sample
 * arrays.
 */
#include <gtest/gtest.h>

#include "drivers/agilent.h"
#include "drivers/data_agilent.h"
#include "export/records_export.h"

namespace {

TEST(RecordsExport, StoredCopyPageFollowsItsRangeAndBothChannels) {
    TDataAgilent copie;
    copie.NbrePoints = 5;
    copie.debut = 1;
    copie.fin = 3;
    for (int v : {1, 2}) {
        // A non-zero increment makes different codes give different volts.
        copie.voies[v].Increment = 0.5;
        // Codes 110 to 114 on channel 1 and 120 to 124 on channel 2.
        for (int i = 0; i < 5; ++i) copie.voies[v].valeurInt[i] = 100 + 10 * v + i;
    }
    const PageCourbes page = pageStockee(copie);
    // debut 1 to fin 3 is inclusive, so three samples.
    ASSERT_EQ(page.v1.size(), 3u);
    ASSERT_EQ(page.v2.size(), 3u);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(page.v1[k], copie.GetValeur(1, 1 + k));
        EXPECT_EQ(page.v2[k], copie.GetValeur(2, 1 + k));
    }
    EXPECT_NE(page.v1[0], page.v1[1]);  // the codes differ, so do the volts

    copie.NbrePoints = 0;  // nothing acquired: an empty page
    EXPECT_TRUE(pageStockee(copie).v1.empty());
}

TEST(RecordsExport, ColumnsNeverReachPastTheSampleArrays) {
    TAgilent agilent;
    agilent.voieT.Increment = 1e-6;
    // A time column plus channel 2, asked for from 65530 up to 70000.
    const QList<ColonneExport> colonnes = colonnesAcquisition(agilent, {2}, 65530, 70000);
    ASSERT_EQ(colonnes.size(), 2);
    EXPECT_EQ(colonnes[0].nom, agilent.voieT.Nom);
    EXPECT_EQ(colonnes[1].nom, agilent.voies[2].Nom);
    // Clipped at the last index, 65535, so six values remain.
    EXPECT_EQ(colonnes[0].valeurs.size(), 6u);  // 65530 to 65535
    EXPECT_DOUBLE_EQ(colonnes[0].valeurs.back(), agilent.GetValeurTemps(65535));
    // A start past the end gives empty columns.
    EXPECT_TRUE(colonnesAcquisition(agilent, {1}, 10, 5)[1].valeurs.empty());
}

}  // namespace
