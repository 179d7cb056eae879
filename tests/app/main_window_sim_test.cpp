#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QToolButton>
#include <memory>

#include "app/appareils_pilotes.h"
#include "app/main_window.h"
#include "bode/keysight_bode_form.h"
#include "drivers/agilent.h"
#include "drivers/gbf.h"
#include "link/liaison.h"
#include "platform/clock.h"
#include "sim/bench.h"
#include "sim/scpi_instrument.h"
#include "simlink/simulated_link.h"
#include "support/test_main.h"

namespace {

// The program's start-up on a simulated bench: link, the two drivers, the main window with
// the program's own mode windows.
class MainWindowOnBench : public ::testing::Test {
  protected:
    void build(const QString& description) {
        QString error;
        bench = sim::Bench::fromDescription(description, &error);
        ASSERT_NE(bench, nullptr) << error.toStdString();
        sim::setActiveBench(bench.get());
        startLink();
        agilent = std::make_unique<TAgilent>();
        gbf = std::make_unique<TGBF>();
        appareils = std::make_unique<AppareilsPilotes>(*agilent, *gbf);
        main = std::make_unique<TAgilentFormMain>(*appareils, fabriquesFenetresMode(*agilent));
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
    std::unique_ptr<sim::Bench> bench;
    std::unique_ptr<TAgilent> agilent;
    std::unique_ptr<TGBF> gbf;
    std::unique_ptr<AppareilsPilotes> appareils;
    std::unique_ptr<TAgilentFormMain> main;
};

TEST_F(MainWindowOnBench, NoInstrument) {
    // No VISA resource, and the directly attached DSO3000 unplugged.
    build(QStringLiteral("dso3062a"));
    bench->instrument(0)->unplug();
    testing_support::DialogRecorder dialogs;
    main->ComBtn->click();
    EXPECT_EQ(dialogs.texts(), QStringList{"Impossible de se connecter à l'oscilloscope"});
    EXPECT_EQ(main->windowTitle(),
              QStringLiteral("Acquisition avec oscilloscope Agilent/Keysight"));
    EXPECT_FALSE(main->OscBtn->isEnabled() || main->MultBtn->isEnabled() ||
                 main->BodeBtn->isEnabled());
    EXPECT_FALSE(main->Error1000->isHidden());  // the link says why
    EXPECT_EQ(main->Error1000->text(), messageVisa);
}

TEST_F(MainWindowOnBench, OneInstrumentIsConnectedWhenTheWindowBecomesActive) {
    build(QStringLiteral("dsox2002a,rc-lowpass"));
    main->show();
    main->activateWindow();
    ASSERT_TRUE([&] {
        for (int i = 0; i < 5000 && !agilent->getOpen(); ++i) platform::pauseResponsive(1000);
        return agilent->getOpen();
    }());
    EXPECT_TRUE(main->windowTitle().startsWith(
        QStringLiteral("Acquisition avec AGILENT TECHNOLOGIES,DSO-X 2002A,SIM0001")))
        << main->windowTitle().toStdString();
    EXPECT_TRUE(main->VisaPanel->isHidden());
    EXPECT_TRUE(main->GBFcb->isHidden());
    EXPECT_FALSE(gbf->getOpen());
    EXPECT_TRUE(main->OscBtn->isEnabled() && main->MultBtn->isEnabled());
    EXPECT_TRUE(main->BodeBtn->isEnabled());  // the scope's own generator

    // "Oscilloscope" opens the InfiniiVision window and excludes the other modes.
    main->OscBtn->click();
    QWidget* scope = main->fenetre(FenetreMode::oscilloInfiniiVision);
    ASSERT_NE(scope, nullptr);
    EXPECT_TRUE(scope->isVisible());
    EXPECT_EQ(main->AcquisitionEnCours(), mOsc);
    EXPECT_FALSE(main->MultBtn->isEnabled() || main->BodeBtn->isEnabled());
    scope->close();
    for (int i = 0; i < 1000 && main->AcquisitionEnCours() != mNone; ++i)
        platform::pauseResponsive(1000);
    EXPECT_EQ(main->AcquisitionEnCours(), mNone);
    EXPECT_TRUE(main->MultBtn->isEnabled());
}

TEST_F(MainWindowOnBench, TwoInstrumentsTheFirstFailingTheSecondBecomesTheOscilloscope) {
    build(QStringLiteral("33220a,dsox1102g,rc-lowpass"));
    bench->instrument(0)->unplug();  // the generator is listed but does not open
    main->ComBtn->click();
    EXPECT_TRUE(agilent->getOpen());
    EXPECT_TRUE(main->windowTitle().contains(QStringLiteral("DSOX1102G")))
        << main->windowTitle().toStdString();
    EXPECT_TRUE(agilent->BodeIntegre);
    EXPECT_FALSE(main->VisaPanel->isHidden());
    EXPECT_EQ(main->Oscillocb->count(), 2);
    EXPECT_FALSE(gbf->getOpen());             // tried on the first entry, which fails
    EXPECT_TRUE(main->BodeBtn->isEnabled());  // the oscilloscope's own generator
}

TEST_F(MainWindowOnBench, GeneratorAndOscilloscopeBothConnect) {
    build(QStringLiteral("33220a,dso1002a,rc-lowpass"));
    // The first entry is the generator: as oscilloscope it does not fit, the second is tried.
    main->Oscillocb->setCurrentIndex(0);
    main->ComBtn->click();
    EXPECT_TRUE(agilent->getOpen());
    EXPECT_TRUE(gbf->getOpen());
    EXPECT_TRUE(main->BodeBtn->isEnabled());
    EXPECT_TRUE(main->OscBtn->isEnabled());
}

}  // namespace

namespace {

TEST_F(MainWindowOnBench, GeneratorIsNeverOpenedOnTheOscilloscopesOwnResource) {
    // The default bench of scripts/run.sh lists the oscilloscope first: both lists start on it.
    build(QStringLiteral("dsox2002a,33220a,rc-lowpass"));
    main->ComBtn->click();
    ASSERT_TRUE(agilent->getOpen());
    EXPECT_TRUE(gbf->getOpen());
    EXPECT_TRUE(QString::fromLatin1(gbf->identificateur).contains(QStringLiteral("33220A")))
        << gbf->identificateur.toStdString();
    EXPECT_EQ(main->GBFcb->currentIndex(), 1);

    // A choice made in the lists survives the refresh that "Connection" starts with.
    main->Oscillocb->setCurrentIndex(1);
    main->actualiseAppareils();
    EXPECT_EQ(main->Oscillocb->currentIndex(), 1);
    EXPECT_EQ(main->GBFcb->currentIndex(), 1);
}

}  // namespace

namespace {

// On a scope with the built-in analysis, "Bode auto" opens the analysis window, which reads
// the circuit from the scope and gives the main window back its modes when it closes.
TEST_F(MainWindowOnBench, BodeAutoOnAGModelOpensTheBuiltInAnalysisWindow) {
    build(QStringLiteral("dsox1102g,rc-lowpass"));
    main->show();
    main->activateWindow();
    ASSERT_TRUE([&] {
        for (int i = 0; i < 5000 && !agilent->getOpen(); ++i) platform::pauseResponsive(1000);
        return agilent->getOpen();
    }());
    ASSERT_TRUE(agilent->BodeIntegre);
    ASSERT_TRUE(main->BodeBtn->isEnabled());
    main->BodeBtn->click();
    auto* bode = qobject_cast<TKeysightBodeForm*>(main->fenetre(FenetreMode::bodeIntegre));
    ASSERT_NE(bode, nullptr);
    EXPECT_TRUE(bode->isVisible());
    EXPECT_EQ(main->fenetre(FenetreMode::bodeGBF), nullptr);
    bode->EnregistreAction->trigger();
    EXPECT_GT(bode->GrapheMult.NbrePoints(), 3);
    bode->acqASauver = false;
    bode->close();
    for (int i = 0; i < 1000 && main->AcquisitionEnCours() != mNone; ++i)
        platform::pauseResponsive(1000);
    EXPECT_EQ(main->AcquisitionEnCours(), mNone);
}

}  // namespace
