/*
 * Checks that the statistics grid and the statistics drawing register themselves with the
 * TcalculStatistique they are built on, and that the grid unregisters when destroyed. The grid is
 * refreshed by new readings only while it is shown. TVueGrapheMult paints the point recorded in
 * its TgrapheMult, and recording still succeeds once the view is gone.
 */
#include "measure/stat_vues.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTest>

#include "measure/vue_graphe_mult.h"

namespace {

TEST(StatGrille, PreparedHiddenAndFilledWhileShown) {
    TcalculStatistique s;
    s.setNomUnite(QStringLiteral("V"));
    auto* grille = new TStatGrille(s);
    // The unique_ptr owns the grid, so reset() below destroys it partway through the test and lets
    // the test check that s.StatGrid is cleared.
    std::unique_ptr<TStatGrille> garde(grille);
    EXPECT_EQ(s.StatGrid, grille);
    EXPECT_FALSE(grille->isVisible());
    EXPECT_EQ(grille->rowCount(), 6);
    EXPECT_EQ(grille->width(), 238);
    EXPECT_EQ(grille->columnWidth(0), 118);
    EXPECT_EQ(grille->item(0, 0)->text(), QStringLiteral("Taille "));
    EXPECT_EQ(grille->item(5, 0)->text(), QStringLiteral("U(m,95%)"));
    // Hidden: the readings do not refresh it.
    s.AjouteValeur(1);
    EXPECT_EQ(grille->item(0, 1)->text(), QStringLiteral("0"));
    grille->show();
    for (double x : {2.0, 3.0}) s.AjouteValeur(x);
    // The count is 3, not 2: the reading added while the grid was hidden stays in the series and
    // only the display waited.
    EXPECT_EQ(grille->item(0, 1)->text(), QStringLiteral("3"));
    // Row 3 is the mean of 1, 2 and 3, which is 2, formatted with the unit set above.
    EXPECT_EQ(grille->item(3, 1)->text(), s.FormatUnite(2));
    garde.reset();
    EXPECT_EQ(s.StatGrid, nullptr);
    // This must not reach the destroyed grid.
    s.AjouteValeur(4);  // nothing bound any more
}

TEST(StatDessin, DrawsTheStatisticsItIsBoundTo) {
    TcalculStatistique s;
    s.couleurFond = QColor(0, 255, 0);
    TStatDessin dessin(s);
    dessin.resize(156, 79);
    EXPECT_EQ(s.StatPaint, &dessin);
    // Forty readings of a sine give enough spread for a histogram, so the red curve is drawn.
    for (int i = 0; i < 40; ++i) s.AjouteValeur(std::sin(i * 1.3));
    const QImage img = dessin.grab().toImage();
    EXPECT_EQ(img.pixel(0, 0), qRgb(0, 255, 0));
    int rouge = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) == qRgb(255, 0, 0)) ++rouge;
    EXPECT_GT(rouge, 5);
}

TEST(VueGrapheMult, ShowsTheGraphAndRepaintsWhenAPointIsRecorded) {
    TgrapheMult g;
    g.voies[0].mini = 100;
    g.voies[0].maxi = 10000;
    g.voies[1].maxi = 10;
    {
        TVueGrapheMult vue(g);
        vue.resize(640, 300);
        g.voies[0].valeurCourante = 1000;
        g.voies[1].valeurCourante = 5;
        ASSERT_TRUE(g.EnregistrePointCourant());
        vue.avecCurseur = false;
        const QImage img = vue.grab().toImage();
        EXPECT_EQ(img.pixel(0, 299), qRgb(192, 192, 192));  // grid at the left edge
        int jaune = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (img.pixel(x, y) == qRgb(255, 255, 0)) ++jaune;
        EXPECT_EQ(jaune, 21);
    }
    // The view is gone: recording no longer asks it for anything.
    EXPECT_FALSE(g.redessine);
    EXPECT_TRUE(g.EnregistrePointCourant());
}

}  // namespace
