// The main window's "Oscilloscope" button and the InfiniiVision window, on the simulated bench.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QToolButton>
#include <memory>

#include "app/appareils_pilotes.h"
#include "app/main_window.h"
#include "drivers/agilent.h"
#include "drivers/gbf.h"
#include "link/liaison.h"
#include "scope/dsox2000_form.h"
#include "sim/bench.h"
#include "simlink/simulated_link.h"
#include "support/test_main.h"

namespace {

// Fixture that builds the whole program on a simulated bench given by a short description, so one
// test body can build it, use it and tear it down once per case.
class BoutonOscillo : public ::testing::Test {
  protected:
    // Order matters: the bench is made active before the link starts, and the bundle and main
    // window take the drivers by reference, so the drivers are made first; the loops below call
    // this once per case after a hand-made TearDown.
    void demarre(const QString& description) {
        QString erreur;
        banc = sim::Bench::fromDescription(description, &erreur);
        ASSERT_NE(banc, nullptr) << erreur.toStdString();
        sim::setActiveBench(banc.get());
        startLink();
        agilent = std::make_unique<TAgilent>();
        gbf = std::make_unique<TGBF>();
        appareils = std::make_unique<AppareilsPilotes>(*agilent, *gbf);
        main = std::make_unique<TAgilentFormMain>(*appareils, fabriquesFenetresMode(*agilent));
        main->actualiseAppareils();  // one instrument: connected without "Connection"
    }
    // Releases in reverse order of creation, so that no object outlives what it references; the
    // link is stopped only after every driver is gone, and the bench is cleared last.
    void TearDown() override {
        main.reset();
        appareils.reset();
        gbf.reset();
        agilent.reset();
        stopLink();
        sim::setActiveBench(nullptr);
    }

    // Declared first, so it is destroyed after every other member of the fixture.
    simlink::ScopedSimulatedBackend simulated;
    std::unique_ptr<sim::Bench> banc;
    std::unique_ptr<TAgilent> agilent;
    std::unique_ptr<TGBF> gbf;
    std::unique_ptr<AppareilsPilotes> appareils;
    std::unique_ptr<TAgilentFormMain> main;
};

// An InfiniiVision and a Rigol DS1000Z bench must both open the same window class, with the same
// title.
TEST_F(BoutonOscillo, OpensTheInfiniiVisionWindowForInfiniiVisionAndRigolDs1000z) {
    for (const char* description : {"dsox2002a,rc-lowpass", "ds1054z,rc-lowpass"}) {
        demarre(QString::fromLatin1(description));
        ASSERT_TRUE(main->OscBtn->isEnabled()) << description;
        main->OscBtn->click();
        auto* fenetre =
            qobject_cast<TDSOX2000OscilloForm*>(main->fenetre(FenetreMode::oscilloInfiniiVision));
        ASSERT_NE(fenetre, nullptr) << description;
        EXPECT_TRUE(fenetre->isVisible());
        EXPECT_EQ(fenetre->windowTitle(), "Acquisition AGILENT DSO X 2000");
        EXPECT_EQ(main->AcquisitionEnCours(), mOsc);

        // A reading through the program's driver, then closing gives the mode back.
        fenetre->DigitizeAction->trigger();
        EXPECT_TRUE(fenetre->AcqFaite) << description;
        // With no unsaved reading, the close goes through without the save question.
        fenetre->AcqAsauver = false;
        fenetre->close();
        QCoreApplication::processEvents();  // the main window looks once the close is done
        EXPECT_EQ(main->AcquisitionEnCours(), mNone);
        EXPECT_TRUE(main->OscBtn->isEnabled());
        // Called by hand so that the next description starts from a fresh bench and a fresh main
        // window.
        TearDown();
    }
}

TEST_F(BoutonOscillo, QuittingWithAnUnreadReadingAsksCancelKeepsNoQuitsYesSaves) {
    using platform::Answer;
    QTemporaryDir dossier;
    const QString fichier = dossier.filePath(QStringLiteral("mesure.csv"));
    const struct {
        Answer reponse;
        bool quitte;
    } cas[] = {{Answer::Cancel, false}, {Answer::No, true}, {Answer::Yes, true}};
    for (const auto& c : cas) {
        demarre(QStringLiteral("dsox2002a,rc-lowpass"));
        // Shown, so that isVisible tells whether quitting closed the window.
        main->show();
        main->OscBtn->click();
        auto* fenetre =
            qobject_cast<TDSOX2000OscilloForm*>(main->fenetre(FenetreMode::oscilloInfiniiVision));
        ASSERT_NE(fenetre, nullptr);
        // The file dialog is replaced by the temporary path, so a Yes answer writes there without
        // asking.
        fenetre->choisitFichierCSV = [&] { return fichier; };
        fenetre->DigitizeAction->trigger();
        ASSERT_TRUE(fenetre->AcqAsauver);
        {
            // Each box met while quitting is answered with this case's answer; the box must be the
            // save question, asked exactly once.
            testing_support::DialogRecorder boites(c.reponse);
            main->ExitBtn->click();
            EXPECT_EQ(boites.texts(), QStringList{QStringLiteral("Sauvegarde")});
        }
        EXPECT_EQ(main->isVisible(), !c.quitte);
        EXPECT_EQ(fenetre->isVisible(), !c.quitte);
        EXPECT_EQ(QFile::exists(fichier), c.reponse == Answer::Yes);
        // Only a saved reading clears the flag.
        EXPECT_EQ(fenetre->AcqAsauver, c.reponse != Answer::Yes);
        // Cleared so that the teardown meets no reading left to save.
        fenetre->AcqAsauver = false;
        TearDown();
    }
    // The saved file holds the reading: a header and more than sixteen rows.
    QFile f(fichier);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_GT(f.readAll().count(QByteArrayLiteral("\n")), 16);
}

}  // namespace
