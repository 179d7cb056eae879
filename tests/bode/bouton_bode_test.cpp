// The main window's "Bode auto" opens the sweep window with the generator the bench offers.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QToolButton>
#include <memory>

#include "app/appareils_pilotes.h"
#include "app/main_window.h"
#include "bode/bode_form.h"
#include "drivers/agilent.h"
#include "drivers/gbf.h"
#include "link/liaison.h"
#include "sim/bench.h"
#include "simlink/simulated_link.h"

namespace {

// Fixture that builds a simulated bench from a text description, then the driven instruments and
// the main window over it. TearDown undoes these steps in reverse order, so the window goes before
// the instruments it was given.
class BoutonBode : public ::testing::Test {
  protected:
    void build(const QString& description) {
        QString error;
        bench = sim::Bench::fromDescription(description, &error);
        // A null bench means the description could not be built, and error says why. The assertion
        // ends build here, so no later step sees a null bench.
        ASSERT_NE(bench, nullptr) << error.toStdString();
        // The bench is made active before the link starts, and TearDown clears it only after
        // stopLink.
        sim::setActiveBench(bench.get());
        startLink();
        appareils = std::make_unique<AppareilsPilotes>(agilent, gbf);
        main = std::make_unique<TAgilentFormMain>(*appareils, fabriquesFenetresMode(agilent, &gbf));
    }
    // The loop below also calls this by hand after each case, so it must leave the fixture ready
    // for another build. When gtest calls it again at the end, main and appareils are already null
    // and their reset does nothing.
    void TearDown() override {
        main.reset();
        appareils.reset();
        agilent.setOpen(false);
        gbf.setOpen(false);
        stopLink();
        sim::setActiveBench(nullptr);
    }

    // The Bode window the main window opened, if any.
    TBodeForm* fenetre() const {
        // Only a visible TBodeForm counts, so a window left alive but closed by an earlier case is
        // not returned.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = dynamic_cast<TBodeForm*>(w); f != nullptr && f->isVisible()) return f;
        return nullptr;
    }

    simlink::ScopedSimulatedBackend simulated;
    std::unique_ptr<sim::Bench> bench;
    TAgilent agilent;
    TGBF gbf;
    std::unique_ptr<AppareilsPilotes> appareils;
    std::unique_ptr<TAgilentFormMain> main;
};

TEST_F(BoutonBode, OpensTheSweepWithTheGeneratorThatIsThere) {
    struct Cas {
        const char* banc;
        bool interne;
        const char* debutLigneGBF;
    };
    // Each case gives the bench, whether the sweep should use the scope's internal generator, and
    // how the generator line must begin. The ds1054z bench has no generator that answers.
    for (const Cas& c : {Cas{"dsox2002a,rc-lowpass", true, "Commande du GBF interne de "},
                         Cas{"dso1002a,33220a,rc-lowpass", false, "Commande du GBF "},
                         Cas{"ds1054z,rc-lowpass", true, "Aucun GBF ne répond"}}) {
        build(QString::fromLatin1(c.banc));
        main->ComBtn->click();
        ASSERT_TRUE(agilent.getOpen()) << c.banc;
        ASSERT_TRUE(main->BodeBtn->isEnabled()) << c.banc;
        main->BodeBtn->click();
        TBodeForm* f = fenetre();
        ASSERT_NE(f, nullptr) << c.banc;
        EXPECT_EQ(f->gbfInterne, c.interne) << c.banc;
        EXPECT_TRUE(f->GBFLabel->text().startsWith(QString::fromUtf8(c.debutLigneGBF)))
            << f->GBFLabel->text().toStdString();
        // Recording is expected to be enabled on every bench except the one where no generator
        // answers.
        EXPECT_EQ(f->EnregistreAction->isEnabled(),
                  QString::fromLatin1(c.banc) != "ds1054z,rc-lowpass")
            << c.banc;
        EXPECT_EQ(main->AcquisitionEnCours(), mBode);
        f->close();
        // The acquisition only ends once events are handled after the close, so up to 100 rounds
        // of event processing are allowed before mNone is checked.
        for (int i = 0; i < 100 && main->AcquisitionEnCours() != mNone; ++i)
            QCoreApplication::processEvents();
        EXPECT_EQ(main->AcquisitionEnCours(), mNone) << c.banc;
        // Called by hand so the next case starts with closed instruments and no active bench.
        TearDown();
    }
}

}  // namespace
