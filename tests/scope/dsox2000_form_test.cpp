/*
 * Tests the InfiniiVision acquisition window against a fake oscilloscope, with the window's hooks
 * to Tracella, to the CSV file dialog and to the close notice replaced by lambdas that record each
 * call. Most tests read a ramp of n samples through lit, then drive the window's actions and check
 * the flags AcqFaite, AcqAsauver and FichierTracellaCree, which actions are enabled, the texts
 * sent and the files written. Dialogs are answered and recorded by a DialogRecorder for the length
 * of a block. Tests that leave an unsaved reading clear AcqAsauver at their end, so the window is
 * left with nothing to save.
 */
#include "scope/dsox2000_form.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#include "oscillo_factice.h"
#include "support/test_main.h"

namespace {

// One call to envoiTracella: nouveau is true for a new Tracella document and false for a page
// added to it.
struct Envoi {
    bool nouveau;
    QList<QByteArray> lignes;
};

// oscillo is declared before form, so it is already built when form is constructed from it.
struct Fenetre : ::testing::Test {
    OscilloFactice oscillo;
    TDSOX2000OscilloForm form{oscillo};
    std::vector<Envoi> envois;
    // Counts the surFermeture calls, one for each close that goes through.
    int fermetures = 0;
    QTemporaryDir dossier;
    QStringList demandesFichier;
    // The value the Tracella hook returns; false makes a test play a Tracella that never got the
    // sending.
    bool tracellaRecoit = true;

    void SetUp() override {
        // One millisecond between samples, which shows in the time column of the sent texts.
        oscillo.temps.Increment = 0.001;
        form.envoiTracella = [this](bool nouveau, const QList<QByteArray>& l) {
            envois.push_back({nouveau, l});
            return tracellaRecoit;
        };
        form.surFermeture = [this] { ++fermetures; };
        // Each request is logged, and the name given never has an extension.
        form.choisitFichierCSV = [this] {
            demandesFichier << "?";
            return dossier.filePath("essai");
        };
    }

    // Installs a ramp of n samples as the next reading, then runs the read action directly.
    void lit(int n) {
        oscillo.lecture = OscilloFactice::rampe(n);
        form.DigitizeActionExecute();
    }

    // Rows of a transfer text: the lines after the six header lines that hold a TAB.
    static int lignesDonnees(const QList<QByteArray>& l) {
        int n = 0;
        for (qsizetype k = 6; k < l.size(); ++k) n += l[k].contains('\t');
        return n;
    }
};

TEST_F(Fenetre, TextsAndStartingStateAreThoseOfTheWindow) {
    EXPECT_EQ(form.windowTitle(), "Acquisition AGILENT DSO X 2000");
    const struct {
        QAction* action;
        const char* texte;
        const char* aide;
    } actions[] = {
        {form.DigitizeAction, "Lire", "Lit l'écran de l'oscilloscope"},
        {form.TracellaAction, "Tracella", "Appel de Tracella avec les données courantes"},
        {form.NewPageAction, "Nouvelle page", "Ajout des données courantes comme nouvelle page"},
        {form.FileSaveAction, "Enregistrer", "Enregistrer les données au format CSV"},
        {form.UnLockAction, "Débloquer", "Permettre l'accès aux touches de l'oscilloscope"},
        {form.ExitAction, "Quitter", "Quitter"},
    };
    for (const auto& a : actions) {
        EXPECT_EQ(a.action->text(), QString::fromUtf8(a.texte));
        EXPECT_EQ(a.action->toolTip(), QString::fromUtf8(a.aide));
    }
    EXPECT_EQ(form.DigitizeAction->shortcut(), QKeySequence("Ctrl+L"));
    // New page stays disabled until a first sending has created the Tracella document.
    EXPECT_FALSE(form.NewPageAction->isEnabled());

    QStringList nombres;
    for (int k = 0; k < form.NbreCB->count(); ++k) nombres << form.NbreCB->itemText(k);
    EXPECT_EQ(nombres, QStringList({"1024", "2048", "4096", "8192", "16384", "32768", "50000"}));
    EXPECT_EQ(form.NbreCB->currentText(), "2048");
    EXPECT_EQ(form.NbreCB->toolTip(), "Nombre de points transférés à Tracella");
    EXPECT_EQ(form.XYrg->title(), "Enregistrement");
    EXPECT_EQ(form.XYrgBoutons->button(0)->text(), "Tout");
    EXPECT_EQ(form.XYrgBoutons->button(1)->text(), "Période");
    EXPECT_EQ(form.XYrgBoutons->button(2)->text(), "Demi-période");
    // Choice 0 is the whole record.
    EXPECT_EQ(form.choixEnregistrement(), 0);
    EXPECT_TRUE(form.PasGB->isHidden());
    EXPECT_EQ(form.PasGB->title(), "Nombre de points");
    EXPECT_TRUE(form.AttenteLabel->isHidden());
    EXPECT_EQ(form.AttenteLabel->text(), "Attendre ...");
    EXPECT_EQ(form.HelpXY->text(), "En cas de problème, désactivez le mode XY");
    EXPECT_EQ(form.HelpXY2->text(), "Vérifiez l'option \"Enregistrement\" à droite");
    const auto etiquettes = form.StatusBarKey->findChildren<QLabel*>();
    ASSERT_EQ(etiquettes.size(), 1);
    EXPECT_EQ(etiquettes[0]->text(),
              "Si Rmt rouge en haut de l'oscillo, appuyer sur la touche Trigger Force (local) de "
              "l'oscillo pour pouvoir agir dessus");
    QStringList groupes;
    for (auto* g : form.findChildren<QGroupBox*>()) groupes << g->title();
    EXPECT_TRUE(groupes.contains("Commentaire sur la page courante"));
    EXPECT_TRUE(groupes.contains("Paramètre"));
    QStringList libelles;
    for (auto* l : form.findChildren<QLabel*>()) libelles << l->text();
    for (const char* t : {"Symbole", "Unité", "Valeur", "Signification", "Transféré à Tracella"})
        EXPECT_TRUE(libelles.contains(QString::fromUtf8(t))) << t;
}

// Seventeen points are enough and sixteen are not; a stopped reading gives no acquisition even
// with 1000 points. In every case the status text, the acquired count and the hidden wait label
// are the same, and Lire stays enabled.
TEST_F(Fenetre, ReadingEnablesTheWayOutOnlyForMoreThanSixteenPointsNotStopped) {
    form.show();
    EXPECT_TRUE(form.DigitizeAction->isEnabled());
    EXPECT_FALSE(form.TracellaAction->isEnabled());
    struct {
        int n;
        bool stop;
        bool faite;
    } cas[] = {{1000, false, true}, {17, false, true}, {16, false, false}, {1000, true, false}};
    for (const auto& c : cas) {
        oscillo.stopLecture = c.stop;
        lit(c.n);
        EXPECT_EQ(form.AcqFaite, c.faite) << c.n;
        EXPECT_EQ(form.AcqAsauver, c.faite) << c.n;
        EXPECT_EQ(form.TracellaAction->isEnabled(), c.faite) << c.n;
        EXPECT_EQ(form.FileSaveAction->isEnabled(), c.faite) << c.n;
        EXPECT_FALSE(form.NewPageAction->isEnabled());
        EXPECT_TRUE(form.DigitizeAction->isEnabled());
        EXPECT_EQ(form.StatusBar->text(), "Fin de lecture des données de l'oscilloscope");
        EXPECT_EQ(form.LabelNbreAgilent->text(), QStringLiteral("Acquis : %1").arg(c.n));
        EXPECT_TRUE(form.AttenteLabel->isHidden());
    }
    // Every reading ends by releasing the front panel.
    EXPECT_EQ(oscillo.journal.last(), "unLock");
    form.AcqAsauver = false;
}

// 1000 samples are fewer than the 2048 chosen, so the step is 1. The first sending creates the
// document and clears the unsaved flag, which enables New page, whose sending is not new.
TEST_F(Fenetre, AThousandPointsKeepThePointCountHiddenAndSendEverySample) {
    lit(1000);
    EXPECT_TRUE(form.PasGB->isHidden());
    form.TracellaAction->trigger();
    ASSERT_EQ(envois.size(), 1u);
    EXPECT_TRUE(envois[0].nouveau);
    EXPECT_EQ(lignesDonnees(envois[0].lignes), 1000);
    EXPECT_TRUE(form.FichierTracellaCree);
    EXPECT_FALSE(form.AcqAsauver);
    EXPECT_TRUE(form.NewPageAction->isEnabled());
    form.NewPageAction->trigger();
    ASSERT_EQ(envois.size(), 2u);
    EXPECT_FALSE(envois[1].nouveau);
    EXPECT_EQ(envois[1].lignes[1], "");  // a new page has no title
}

// 62500 samples show the point-count group. Choices from 8192 upward ask first, and a No sends
// nothing and leaves the flags as they were.
TEST_F(Fenetre, LongTracesAskBeforeSendingAndOnlyYesSends) {
    lit(62500);
    EXPECT_FALSE(form.PasGB->isHidden());
    form.NbreCB->setCurrentIndex(3);  // 8192
    {
        testing_support::DialogRecorder non(false);
        form.TracellaAction->trigger();
        EXPECT_EQ(non.texts(), QStringList{"Nombre de points 8192. Vous êtes sûr ?"});
    }
    EXPECT_TRUE(envois.empty());
    EXPECT_TRUE(form.AcqAsauver);
    EXPECT_FALSE(form.FichierTracellaCree);
    {
        testing_support::DialogRecorder oui(true);
        form.TracellaAction->trigger();
        EXPECT_EQ(oui.texts().size(), 1);
    }
    ASSERT_EQ(envois.size(), 1u);
    EXPECT_EQ(lignesDonnees(envois[0].lignes), 8192);  // step 62500 div 8192 = 7
    EXPECT_EQ(envois[0].lignes[7].left(5), "0.007");
    // 4096 is sent without a question.
    form.NbreCB->setCurrentIndex(2);
    form.NewPageAction->trigger();
    ASSERT_EQ(envois.size(), 2u);
    EXPECT_EQ(lignesDonnees(envois[1].lignes), 4096);
}

// The fake reports a period from sample 100 to sample 300. A reading in XY mode shows the two help
// labels and switches the recording choice to one period.
TEST_F(Fenetre, AnXYReadingShowsTheHelpAndNarrowsTheNextSendingToOnePeriod) {
    oscillo.mode = tmXY;
    oscillo.tourDebut = 100;
    oscillo.tourFin = 300;
    lit(1000);
    EXPECT_FALSE(form.HelpXY->isHidden());
    EXPECT_FALSE(form.HelpXY2->isHidden());
    EXPECT_EQ(form.choixEnregistrement(), 1);
    form.TracellaAction->trigger();
    ASSERT_EQ(envois.size(), 1u);
    // Sending asks the driver for the period, then sends samples 100 to 300 inclusive: 201 rows,
    // the first at 100 ms.
    EXPECT_EQ(oscillo.journal.last(), "tour");
    EXPECT_EQ(lignesDonnees(envois[0].lignes), 201);
    EXPECT_EQ(envois[0].lignes[6].left(4), "0.1\t");
    // Half a period, then the whole record again.
    form.setChoixEnregistrement(2);
    form.NewPageAction->trigger();
    // Half the period: 101 rows, half the 200-sample span plus one.
    EXPECT_EQ(lignesDonnees(envois[1].lignes), 101);
    form.setChoixEnregistrement(0);
    form.NewPageAction->trigger();
    EXPECT_EQ(lignesDonnees(envois[2].lignes), 1000);
    // A main-mode reading hides the help again.
    oscillo.mode = tmMain;
    lit(1000);
    EXPECT_TRUE(form.HelpXY->isHidden());
    form.AcqAsauver = false;
}

// The dialog gives "essai", and the file is written as "essai.csv". It holds the four CSV header
// lines and one row per sample.
TEST_F(Fenetre, SavingAddsCsvToANameWithoutExtensionAndClearsTheUnsavedFlag) {
    lit(20);
    form.FileSaveAction->trigger();
    EXPECT_EQ(demandesFichier.size(), 1);
    EXPECT_FALSE(QFile::exists(dossier.filePath("essai")));
    QFile f(dossier.filePath("essai.csv"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lignes = f.readAll().split('\n');
    EXPECT_EQ(lignes.size(), 4 + 20 + 1);  // header, rows, and the empty end after the last LF
    EXPECT_FALSE(form.AcqAsauver);
}

// SaveData to a path in a missing folder fails, shows a single input/output error box, and leaves
// the acquisition unsaved and still sendable.
TEST_F(Fenetre, AFileThatCannotBeWrittenSaysSoAndKeepsTheAcquisitionUnsaved) {
    lit(20);
    testing_support::DialogRecorder boites;
    EXPECT_FALSE(form.SaveData(dossier.filePath("absent/essai.csv")));
    ASSERT_EQ(boites.texts().size(), 1);
    EXPECT_TRUE(boites.texts()[0].startsWith("Erreur d'entrée/sortie : le fichier"));
    EXPECT_TRUE(form.AcqAsauver);
    EXPECT_TRUE(form.TracellaAction->isEnabled());
}

// The question comes on every close with an unsaved reading. The window closes, and surFermeture
// runs, only on No, or on Yes with a file that was written; the flag clears only when the file
// exists.
TEST_F(Fenetre, ClosingWithAnUnsavedAcquisitionAsksAndOnlyCancelOrAnUnsavedFileKeepsIt) {
    using platform::Answer;
    const struct {
        Answer reponse;
        QString fichier;  // what the file dialog gives; empty: the user cancels it
        bool ferme;
        bool ecrit;
    } cas[] = {
        {Answer::Cancel, "essai.csv", false, false},     {Answer::Yes, "", false, false},
        {Answer::Yes, "absent/essai.csv", false, false},  // the file cannot be written
        {Answer::No, "essai.csv", true, false},          {Answer::Yes, "essai.csv", true, true},
    };
    form.show();
    for (const auto& c : cas) {
        // Removed so that each case's file check sees only what that case wrote.
        QFile::remove(dossier.filePath("essai.csv"));
        // Shown again, since the case before may have closed it.
        form.show();
        lit(20);
        const int avant = fermetures;
        form.choisitFichierCSV = [&] {
            return c.fichier.isEmpty() ? QString() : dossier.filePath(c.fichier);
        };
        testing_support::DialogRecorder boites(c.reponse);
        form.close();
        // Only the first box is checked: the unwritable case adds an error box after the question.
        ASSERT_FALSE(boites.texts().isEmpty());
        EXPECT_EQ(boites.texts()[0], "Sauvegarde");
        EXPECT_EQ(boites.kinds()[0], platform::DialogKind::QuestionWithCancel);
        EXPECT_EQ(form.isHidden(), c.ferme) << c.fichier.toStdString();
        EXPECT_EQ(fermetures - avant, c.ferme ? 1 : 0);
        EXPECT_EQ(QFile::exists(dossier.filePath("essai.csv")), c.ecrit);
        EXPECT_EQ(form.AcqAsauver, !c.ecrit);
    }
    // Nothing left to save: no question.
    form.show();
    form.close();
    EXPECT_TRUE(form.isHidden());
}

// A sending Tracella did not get still counts as a call, but leaves the acquisition unsaved,
// creates no document and offers no new page. Once a document exists, a failed new page keeps it
// and keeps New page offered.
TEST_F(Fenetre, ASendingTracellaNeverGotLeavesTheAcquisitionUnsavedAndNoNewPage) {
    lit(20);
    tracellaRecoit = false;
    form.TracellaAction->trigger();
    ASSERT_EQ(envois.size(), 1u);
    EXPECT_TRUE(form.AcqAsauver);
    EXPECT_FALSE(form.FichierTracellaCree);
    EXPECT_FALSE(form.NewPageAction->isEnabled());

    tracellaRecoit = true;
    form.TracellaAction->trigger();
    EXPECT_FALSE(form.AcqAsauver);
    EXPECT_TRUE(form.NewPageAction->isEnabled());

    // A new reading, then a new page that does not arrive: still unsaved, the page offered.
    lit(20);
    tracellaRecoit = false;
    form.NewPageAction->trigger();
    // Three calls: the refused sending, the accepted one and the refused page.
    EXPECT_EQ(envois.size(), 3u);
    EXPECT_TRUE(form.AcqAsauver);
    EXPECT_TRUE(form.FichierTracellaCree);
    EXPECT_TRUE(form.NewPageAction->isEnabled());
    form.AcqAsauver = false;
}

// Space starts a reading while Lire is enabled, even with a radio button focused, and the button
// never gets the key. With Lire disabled the key reaches the button. A line edit keeps its spaces
// as text.
TEST_F(Fenetre, TheSpaceBarReadsWhenLireIsEnabledAndOtherwisePasses) {
    form.show();
    // Key events reach the widgets only once the window is exposed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    oscillo.lecture = OscilloFactice::rampe(100);
    QWidget* bouton = form.XYrgBoutons->button(1);
    bouton->setFocus();
    QTest::keyClick(bouton, Qt::Key_Space);
    EXPECT_EQ(oscillo.journal.count("lecture"), 1);
    EXPECT_EQ(form.choixEnregistrement(), 0);  // the key did not reach the radio button

    form.DigitizeAction->setEnabled(false);
    QTest::keyClick(bouton, Qt::Key_Space);
    EXPECT_EQ(oscillo.journal.count("lecture"), 1);
    EXPECT_EQ(form.choixEnregistrement(), 1);  // it reached the focused control

    form.DigitizeAction->setEnabled(true);
    QTest::keyClicks(form.EditComm, "a b");
    EXPECT_EQ(form.EditComm->text(), "a b");
    EXPECT_EQ(oscillo.journal.count("lecture"), 1);
    form.AcqAsauver = false;
}

// After an unlock the action is disabled, so the panel is released once until the next reading
// enables it again.
TEST_F(Fenetre, UnlockingReleasesTheFrontPanelOnce) {
    form.UnLockAction->trigger();
    EXPECT_EQ(oscillo.journal, QStringList{"unLock"});
    EXPECT_FALSE(form.UnLockAction->isEnabled());
    lit(20);
    EXPECT_TRUE(form.UnLockAction->isEnabled());
    form.AcqAsauver = false;
}

// Inside a reading, the window is activated again and a second reading is asked for, both through
// the action and by a direct call. Lire is disabled meanwhile, and the journal shows a single
// reading.
TEST_F(Fenetre, ComingBackToTheWindowDuringAReadingOffersNoSecondReading) {
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    bool lireActifPendantLecture = true;
    const auto rampe = OscilloFactice::rampe(100);
    // The driver lets events run while it waits: the window is activated again and the user
    // asks for another reading in the middle of this one.
    int lectures = 0;
    oscillo.lecture = [&](TDataAgilent& d) {
        // The counter makes only the outer reading try the nested requests, so any nested reading
        // that did run would just fill the ramp and appear in the journal.
        if (lectures++ == 0) {
            QEvent activation(QEvent::ActivationChange);
            QCoreApplication::sendEvent(&form, &activation);
            lireActifPendantLecture = form.DigitizeAction->isEnabled();
            form.DigitizeAction->trigger();
            // The direct call skips the action's enabled state, so the single journal entry shows
            // that the method itself refuses a second reading.
            form.DigitizeActionExecute();
        }
        rampe(d);
    };
    form.DigitizeActionExecute();
    EXPECT_FALSE(lireActifPendantLecture);
    EXPECT_EQ(oscillo.journal.count("lecture"), 1);
    EXPECT_TRUE(form.DigitizeAction->isEnabled());
    EXPECT_TRUE(form.AcqFaite);
    form.AcqAsauver = false;
}

}  // namespace
