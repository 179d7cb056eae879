/*
 * Drives TVoiesDlg with simulated mouse clicks and keystrokes against a Tvoie set from
 * voiesMultDefaut[2]. The dialog reads the quantity through VoieLue when shown and writes back to
 * it only when OK is accepted. Picking a kind in the list copies the kind's command, meaning,
 * unit, sign and uncertainty method, and sets the range from the typed maximum. Cancel leaves the
 * quantity as it was, and a maximum that gives no range is refused with a message box while the
 * dialog stays open.
 */
#include "measure/voies_dlg.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <cmath>

#include "measure/voie.h"
#include "platform/decimal.h"
#include "support/test_main.h"

namespace {

void cliqueLigne(TVoiesDlg& d, int ligne) {
    // Scrolling first puts the row inside the viewport, so the click at its centre selects it the
    // way a user would.
    QListWidgetItem* item = d.ListeCommande->item(ligne);
    d.ListeCommande->scrollToItem(item);
    QTest::mouseClick(d.ListeCommande->viewport(), Qt::LeftButton, {},
                      d.ListeCommande->visualItemRect(item).center());
}

void tape(QLineEdit* champ, const QString& texte) {
    // Selecting all first makes the typed text replace the field's contents instead of adding to
    // them.
    champ->selectAll();
    QTest::keyClicks(champ, texte);
}

struct Dialogue : ::testing::Test {
    // Declared before the dialog, so the point separator is in force for the dialog's whole life.
    platform::DecimalSeparatorScope point{'.'};
    Tvoie voie;
    TVoiesDlg d;
    void SetUp() override {
        voie.Assign(voiesMultDefaut[2]);
        // VoieLue is set before show because the dialog fills its fields when shown.
        d.VoieLue = &voie;
        d.show();
        // Later clicks and keystrokes need the window mapped on screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    }
};

TEST_F(Dialogue, ShowsTheQuantityItEdits) {
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Configuration de la voie2"));
    EXPECT_EQ(d.ListeCommande->count(), 15);
    EXPECT_EQ(d.ListeCommande->item(3)->text(), QStringLiteral("tension crête à crête"));
    ASSERT_EQ(d.ListeCommande->selectedItems().size(), 1);
    EXPECT_EQ(d.ListeCommande->selectedItems()[0]->text(), QStringLiteral("tension efficace"));
    EXPECT_EQ(d.EditNom->text(), QStringLiteral("Vs"));
    EXPECT_EQ(d.EditMaxi->text(), QStringLiteral("5"));
    EXPECT_EQ(d.UniteLabel->text(), QStringLiteral("V"));
    EXPECT_TRUE(d.EditComm->text().isEmpty());
    EXPECT_EQ(d.StatusBar1->currentMessage(),
              QStringLiteral("Lettre grecque Ctrl+G suivi de la lettre latine associée"));
    EXPECT_TRUE(d.ActiveBtn->hasFocus());
}

// Each kind of the list, chosen with the mouse, then OK: the quantity measures it, keeps its
// channel, and its range runs from 0 (or -maxi) to the typed maximum.
TEST_F(Dialogue, ChoosingEachKind) {
    for (int i = 0; i < 15; ++i) {
        const TvoieAgilent& g = listeGrandeurs[static_cast<std::size_t>(i)];
        // Resetting the quantity and reshowing the dialog reloads every field, so each round
        // starts from the same state.
        voie.Assign(voiesMultDefaut[2]);
        d.hide();
        d.show();
        cliqueLigne(d, i);
        EXPECT_EQ(d.UniteLabel->text(), g.nomUnite) << i;
        tape(d.EditNom, QStringLiteral("q%1").arg(i));
        // "2,5" is typed while the separator is a point, and the test still expects 2.5 below.
        tape(d.EditMaxi, QStringLiteral("2,5"));
        QTest::mouseClick(d.ActiveBtn, Qt::LeftButton);
        EXPECT_EQ(d.result(), QDialog::Accepted) << i;
        EXPECT_FALSE(d.isVisible()) << i;
        EXPECT_EQ(voie.Command, g.Command) << i;
        EXPECT_EQ(voie.Signif, g.Signif) << i;
        EXPECT_EQ(voie.nomUnite, g.nomUnite) << i;
        EXPECT_EQ(voie.Positive, g.Positive) << i;
        EXPECT_EQ(voie.CalculIncertitude, g.CalculIncertitude) << i;
        EXPECT_EQ(voie.Nom, QStringLiteral("q%1").arg(i)) << i;
        EXPECT_EQ(voie.NumVoie, 2) << i;
        EXPECT_EQ(voie.maxi, 2.5) << i;
        // Positive kinds start at 0, and the others run symmetrically from -maxi.
        EXPECT_EQ(voie.mini, g.Positive ? 0 : -2.5) << i;
        EXPECT_EQ(voie.stat.nomUnite(), g.nomUnite) << i;
    }
}

TEST_F(Dialogue, DutyCycleWithAnEmptyMeaning) {
    // Row 14 has a different unit, so the dialog replaces the name and maximum with the kind's
    // own.
    cliqueLigne(d, 14);
    // Another unit: the kind's own name and range are proposed.
    EXPECT_EQ(d.EditNom->text(), QStringLiteral("alpha2"));
    EXPECT_EQ(d.EditMaxi->text(), QStringLiteral("100"));
    tape(d.EditMaxi, QStringLiteral("60"));
    QTest::mouseClick(d.ActiveBtn, Qt::LeftButton);
    EXPECT_EQ(voie.Signif, QStringLiteral("rapport cyclique"));
    EXPECT_EQ(voie.nomUnite, QStringLiteral("%"));
    EXPECT_EQ(voie.CalculIncertitude, ciDuty);
    EXPECT_EQ(voie.mini, 0);
    EXPECT_EQ(voie.maxi, 60);
}

TEST_F(Dialogue, CancelKeepsTheOldChoiceEvenAfterAClick) {
    // The row click and the edits all change only the dialog's fields, and Cancel discards them.
    cliqueLigne(d, 10);
    tape(d.EditNom, QStringLiteral("autre"));
    tape(d.EditMaxi, QStringLiteral("7"));
    tape(d.EditComm, QStringLiteral("un texte"));
    QTest::mouseClick(d.CancelBtn, Qt::LeftButton);
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_EQ(voie.Command, QByteArray("VRMS"));
    EXPECT_EQ(voie.Signif, QStringLiteral("tension efficace"));
    EXPECT_EQ(voie.Nom, QStringLiteral("Vs"));
    EXPECT_EQ(voie.maxi, 5);
    EXPECT_EQ(voie.CalculIncertitude, ciTensionEff);
}

TEST_F(Dialogue, ATypedMeaningMatchesNoLineAndOkKeepsTheKind) {
    // Once the meaning is typed it no longer matches any row. On reopening no row is selected, and
    // OK keeps the earlier kind.
    cliqueLigne(d, 4);  // tension basse, not positive
    tape(d.EditComm, QStringLiteral("tension de sortie"));
    tape(d.EditMaxi, QStringLiteral("3"));
    QTest::mouseClick(d.ActiveBtn, Qt::LeftButton);
    ASSERT_EQ(voie.Signif, QStringLiteral("tension de sortie"));
    EXPECT_EQ(voie.mini, -3);
    d.show();
    EXPECT_TRUE(d.ListeCommande->selectedItems().isEmpty());
    tape(d.EditNom, QStringLiteral("Vb"));
    QTest::mouseClick(d.ActiveBtn, Qt::LeftButton);
    EXPECT_EQ(voie.Command, QByteArray("VBAS"));
    EXPECT_EQ(voie.nomUnite, QStringLiteral("V"));
    EXPECT_EQ(voie.CalculIncertitude, ciTension);
    EXPECT_EQ(voie.Signif, QStringLiteral("tension de sortie"));
    EXPECT_EQ(voie.Nom, QStringLiteral("Vb"));
    EXPECT_EQ(voie.maxi, 3);
}

// A maximum that gives no range is refused with a message: the dialog stays open and the
// quantity keeps its range.
TEST_F(Dialogue, AMaximumThatGivesNoRangeIsRefused) {
    // Records the message boxes' texts so no modal box halts the test.
    testing_support::DialogRecorder messages;
    for (const char* texte : {"abc", "0", "-2", ""}) {
        tape(d.EditMaxi, QString::fromUtf8(texte));
        // Typing an empty string would leave the selected text in place, so the field is cleared
        // explicitly.
        if (QString::fromUtf8(texte).isEmpty()) d.EditMaxi->clear();
        QTest::mouseClick(d.ActiveBtn, Qt::LeftButton);
        EXPECT_TRUE(d.isVisible()) << texte;
        EXPECT_EQ(voie.maxi, 5) << texte;
        EXPECT_EQ(voie.mini, 0) << texte;
    }
    // One message is expected for each refused attempt.
    ASSERT_EQ(messages.texts().size(), 4);
    EXPECT_EQ(messages.texts()[0], QStringLiteral("Maxi du graphe : entrer un nombre positif"));
}

TEST_F(Dialogue, TheRangeIsWrittenWithTheCurrentDecimalSeparator) {
    platform::DecimalSeparatorScope virgule(',');
    // Changed directly on the quantity, so the dialog has to be hidden and shown again to reread
    // it.
    voie.maxi = 0.25;
    d.hide();
    d.show();
    EXPECT_EQ(d.EditMaxi->text(), QStringLiteral("0,25"));
}

}  // namespace
