// The main window's "Oscilloscope" button and the InfiniiVision window, on the simulated bench.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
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

namespace {

class BoutonOscillo : public ::testing::Test {
  protected:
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
    void TearDown() override {
        main.reset();
        appareils.reset();
        gbf.reset();
        agilent.reset();
        stopLink();
        sim::setActiveBench(nullptr);
    }

    simlink::ScopedSimulatedBackend simulated;
    std::unique_ptr<sim::Bench> banc;
    std::unique_ptr<TAgilent> agilent;
    std::unique_ptr<TGBF> gbf;
    std::unique_ptr<AppareilsPilotes> appareils;
    std::unique_ptr<TAgilentFormMain> main;
};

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
        fenetre->AcqAsauver = false;
        fenetre->close();
        QCoreApplication::processEvents();  // the main window looks once the close is done
        EXPECT_EQ(main->AcquisitionEnCours(), mNone);
        EXPECT_TRUE(main->OscBtn->isEnabled());
        TearDown();
    }
}

}  // namespace
