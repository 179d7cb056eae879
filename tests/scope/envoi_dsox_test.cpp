#include "scope/envoi_dsox.h"

#include <gtest/gtest.h>

namespace {

using envoi_dsox::echantillonsEnvoyes;

TEST(EnvoiDsox, ThinningVisitsAtMostTheChosenCountInEvenSteps) {
    struct {
        int nombre;
        int choisi;
        int pas;
        std::size_t lignes;
        int dernier;
    } cas[] = {
        {1000, 2048, 1, 1000, 999},       // shorter than the choice: every sample
        {100, 1024, 1, 100, 99},          // 100 div 1024 is 0, raised to 1
        {62500, 8192, 7, 8192, 57337},    // 7 * 8191
        {4096, 2048, 2, 2048, 4094},      //
        {4097, 2048, 2, 2048, 4094},      // the last sample is not reached
        {50000, 50000, 1, 50000, 49999},  //
    };
    for (const auto& c : cas) {
        EXPECT_EQ(envoi_dsox::pasEnvoi(c.nombre, c.choisi), c.pas) << c.nombre;
        const auto lignes =
            echantillonsEnvoyes(0, c.nombre - 1, c.choisi, [](int) { return true; });
        ASSERT_EQ(lignes.size(), c.lignes) << c.nombre;
        EXPECT_EQ(lignes.front(), 0);
        EXPECT_EQ(lignes.back(), c.dernier) << c.nombre;
    }
}

TEST(EnvoiDsox, ANarrowedStretchStartsAtDebutAndSamplesWithoutValueGiveNoRow) {
    // Samples 10..29 (20 samples) spread over 8 rows: step 2, samples 10, 12, ... 24 visited;
    // sample 14 has a hole in a channel: visited, no row, and it still counts as visited.
    const auto lignes = echantillonsEnvoyes(10, 29, 8, [](int i) { return i != 14; });
    EXPECT_EQ(lignes, (std::vector<int>{10, 12, 16, 18, 20, 22, 24}));
    EXPECT_TRUE(echantillonsEnvoyes(5, 4, 8, [](int) { return true; }).empty());
}

TEST(EnvoiDsox, OnlyLongTracesWithEightThousandPointsOrMoreAskFirst) {
    EXPECT_EQ(envoi_dsox::questionNombrePoints(true, 3),
              QStringLiteral("Nombre de points 8192. Vous êtes sûr ?"));
    EXPECT_EQ(envoi_dsox::questionNombrePoints(true, 6),
              QStringLiteral("Nombre de points 50000. Vous êtes sûr ?"));
    EXPECT_TRUE(envoi_dsox::questionNombrePoints(true, 2).isEmpty());
    EXPECT_TRUE(envoi_dsox::questionNombrePoints(false, 6).isEmpty());
}

}  // namespace
