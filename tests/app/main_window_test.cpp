/*
 * Tests TAgilentFormMain against FakeAppareils and counting factories. It covers the initial
 * layout, connection with zero, one or two listed instruments, and the rules that enable the mode
 * buttons. It also covers the choice of oscilloscope window family, the reuse and release of mode
 * windows, and quitting with unsaved work. Connection is driven by clicking ComBtn, by activating
 * the shown window, which starts the instrument search, or by calling actualiseAppareils directly.
 * A mode window exists only for the kinds given to the factories.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QToolButton>

#include "app/main_window.h"
#include "fake_appareils.h"
#include "platform/clock.h"
#include "platform/unsaved_work.h"
#include "support/test_main.h"

namespace {

// kDSOX is the oscilloscope listed by most tests; kGBF appears only in the two-instrument test,
// where it is listed first.
const QString kDSOX = QStringLiteral("USB0::0x0957::0x1796::SIM0001::0::INSTR");
const QString kGBF = QStringLiteral("USB0::0x0957::0x0407::SIM0002::0::INSTR");
const QString kIdDSOX = QStringLiteral("AGILENT TECHNOLOGIES,DSO-X 2002A,MY52160000,02.43");

// Factories that make plain windows and count what they were asked.
struct Fabriques {
    // Counts every window made by any factory from make, so a test can prove that a window was
    // reused rather than rebuilt.
    int creations = 0;
    OptionsMode derniereOption;
    // Each kind gets a creator that counts and returns a plain QWidget, and an options callback
    // that keeps the last OptionsMode it received.
    ModeWindowFactories make(std::initializer_list<FenetreMode> kinds) {
        ModeWindowFactories f;
        for (FenetreMode k : kinds) {
            f[k] = {[this] {
                        ++creations;
                        return new QWidget;
                    },
                    [this](QWidget*, const OptionsMode& o) { derniereOption = o; }};
        }
        return f;
    }
};

bool enabled(const QToolButton* b) {
    return b->isEnabled();
}

TEST(MainWindow, LayoutTextsAndInitialState) {
    FakeAppareils appareils;
    // Empty factories are enough here: no mode window is opened.
    TAgilentFormMain main(appareils, {});
    EXPECT_EQ(main.windowTitle(), TAgilentFormMain::kTitreInitial);
    EXPECT_EQ(main.size(), QSize(873, 129));
    const QList<QPair<QToolButton*, QString>> captions = {
        {main.ComBtn, "Connection"},    {main.MultBtn, "Bode"},
        {main.OscBtn, "Oscilloscope"},  {main.BodeBtn, "Bode auto"},
        {main.AboutBtn, "A propos..."}, {main.HelpBtn, "Aide"},
        {main.ExitBtn, "Quitter"},      {main.csvBtn, "CSV"}};
    // Activating the layouts makes button geometry final before sizes and positions are read.
    main.layout()->activate();
    main.BoutonPanel->layout()->activate();
    int left = -1;
    for (const auto& [button, caption] : captions) {
        EXPECT_EQ(button->text(), caption);
        EXPECT_EQ(button->size(), QSize(104, 50));
        EXPECT_TRUE(button->toolTip().isEmpty()) << caption.toStdString();
        EXPECT_GT(button->x(), left) << caption.toStdString();  // left to right, CSV last
        left = button->x();
    }
    EXPECT_EQ(main.OscBtn->statusTip(),
              QStringLiteral("Acquisition des courbes de l'oscilloscope"));
    // No instrument is open yet, so none of the three mode buttons may be pressed.
    EXPECT_FALSE(enabled(main.MultBtn));
    EXPECT_FALSE(enabled(main.OscBtn));
    EXPECT_FALSE(enabled(main.BodeBtn));
    EXPECT_TRUE(main.VisaPanel->isHidden());
    EXPECT_TRUE(main.Error1000->isHidden());
    EXPECT_EQ(main.AcquisitionEnCours(), mNone);
}

TEST(MainWindow, NoInstrumentConnectionFailsWithMessage) {
    FakeAppareils appareils;
    // This text must reach Error1000 unchanged.
    appareils.message = QStringLiteral("Aucun appareil USB trouvé");
    TAgilentFormMain main(appareils, {});
    testing_support::DialogRecorder dialogs;
    main.ComBtn->click();
    EXPECT_EQ(dialogs.texts(), QStringList{"Impossible de se connecter à l'oscilloscope"});
    EXPECT_EQ(main.windowTitle(), QStringLiteral("Acquisition avec oscilloscope Agilent/Keysight"));
    EXPECT_EQ(appareils.oscilloInits, QStringList{QString()});  // the direct DSO3000 is tried
    // Without an oscilloscope no generator opening is attempted.
    EXPECT_TRUE(appareils.gbfInits.isEmpty());
    EXPECT_FALSE(enabled(main.OscBtn) || enabled(main.MultBtn) || enabled(main.BodeBtn));
    EXPECT_FALSE(main.Error1000->isHidden());
    EXPECT_EQ(main.Error1000->text(), appareils.message);
}

TEST(MainWindow, OneInstrumentConnectsOnActivationAndNeverTheGenerator) {
    FakeAppareils appareils;
    appareils.listed = {kDSOX};
    appareils.instruments[kDSOX] = {kIdDSOX};
    appareils.infini = true;
    TAgilentFormMain main(appareils, {});
    main.show();
    main.activateWindow();
    // Activation starts the search through the event loop, so the test pauses up to 200 times
    // until chercheAppareils has been called.
    for (int i = 0; i < 200 && appareils.recherches == 0; ++i) platform::pauseResponsive(10);
    ASSERT_GT(appareils.recherches, 0) << "activating the window lists the instruments";
    EXPECT_EQ(main.windowTitle(), QStringLiteral("Acquisition avec ") + kIdDSOX);
    // With a single resource there is no choice to offer, so the resource lists stay hidden.
    EXPECT_TRUE(main.VisaPanel->isHidden());
    EXPECT_TRUE(main.GBFcb->isHidden());
    EXPECT_TRUE(enabled(main.OscBtn) && enabled(main.MultBtn));
    EXPECT_TRUE(enabled(main.BodeBtn));  // built-in generator

    main.ComBtn->click();  // no message: the refresh has connected it
    // The only resource belongs to the oscilloscope, so the generator is never tried on it.
    EXPECT_TRUE(appareils.gbfInits.isEmpty());
    EXPECT_EQ(main.windowTitle(), QStringLiteral("Acquisition avec ") + kIdDSOX);
}

TEST(MainWindow, TwoInstrumentsFirstFailingConnectsTheSecondAndTheGenerator) {
    FakeAppareils appareils;
    appareils.listed = {kGBF, kDSOX};
    // Listed first and marked as failing, so opening it fails both as oscilloscope and as
    // generator.
    appareils.instruments[kGBF] = {QStringLiteral("Agilent Technologies,33220A"), false};
    appareils.instruments[kDSOX] = {kIdDSOX};
    TAgilentFormMain main(appareils, {});
    main.ComBtn->click();
    // Only the last two attempts are compared: the first entry, which fails, then the second,
    // which opens; any earlier attempts are not checked.
    EXPECT_EQ(appareils.oscilloInits.mid(appareils.oscilloInits.size() - 2),
              (QStringList{kGBF, kDSOX}));
    EXPECT_EQ(main.windowTitle(), QStringLiteral("Acquisition avec ") + kIdDSOX);
    // The generator is tried once, on the first entry, which is not the open oscilloscope's
    // resource.
    EXPECT_EQ(appareils.gbfInits, QStringList{kGBF});
    EXPECT_FALSE(main.VisaPanel->isHidden());
    for (QComboBox* list : {main.GBFcb, main.Oscillocb}) {
        EXPECT_FALSE(list->isHidden());
        EXPECT_EQ(list->count(), 2);
        EXPECT_EQ(list->currentIndex(), 0);
    }
    EXPECT_FALSE(main.GBFTitre->isHidden());
    EXPECT_TRUE(enabled(main.OscBtn));
    // The generator did not open and this oscilloscope has no generator of its own.
    EXPECT_FALSE(enabled(main.BodeBtn));
}

TEST(MainWindow, SilentInstrumentTitleSaysSo) {
    FakeAppareils appareils;
    appareils.listed = {kDSOX};
    // An instrument that opens but gives an empty identification.
    appareils.instruments[kDSOX] = {QString()};
    TAgilentFormMain main(appareils, {});
    main.actualiseAppareils();
    EXPECT_EQ(main.windowTitle(), QStringLiteral("Pas de réponse à *IDN?"));
}

TEST(MainWindow, ModeButtonRules) {
    struct Case {
        Tmode acq;
        bool ouvert, gbf, infini, rigol;
        BoutonsMode expected;
    };
    // Rows: mode, oscilloscope open, generator open, InfiniiVision, Rigol DSZ, then the expected
    // osc/mult/bode. Bode needs an open generator or either model flag, e.g. the Rigol-only row. A
    // running mode keeps only its own button, and a closed oscilloscope disables everything
    // whatever the flags.
    const Case cases[] = {
        {mNone, false, true, true, true, {false, false, false}},
        {mNone, true, false, false, false, {true, true, false}},
        {mNone, true, true, false, false, {true, true, true}},
        {mNone, true, false, false, true, {true, true, true}},
        {mOsc, true, true, true, false, {true, false, false}},
        {mMult, true, true, true, false, {false, true, false}},
        {mBode, true, false, true, false, {false, false, true}},
    };
    for (const Case& c : cases) {
        const BoutonsMode b = boutonsMode(c.acq, c.ouvert, c.gbf, c.infini, c.rigol);
        // The streamed values name the failing row.
        EXPECT_EQ(b.osc, c.expected.osc) << int(c.acq) << c.ouvert << c.gbf;
        EXPECT_EQ(b.mult, c.expected.mult) << int(c.acq) << c.ouvert << c.gbf;
        EXPECT_EQ(b.bode, c.expected.bode) << int(c.acq) << c.ouvert << c.gbf;
    }
}

TEST(MainWindow, WindowOfEachFamily) {
    struct Case {
        TransportOscillo kind;
        bool infini, rigol;
        FenetreMode expected;
    };
    // LibUSB and Rigol transports give the DSO3000 window; over VISA either model flag gives
    // InfiniiVision, and otherwise DSO1000.
    const Case cases[] = {
        {TransportOscillo::oLibUSB, false, false, FenetreMode::oscilloDSO3000},
        {TransportOscillo::oRigol, false, true, FenetreMode::oscilloDSO3000},
        {TransportOscillo::oVisaCom, true, false, FenetreMode::oscilloInfiniiVision},
        {TransportOscillo::oVisaCom, false, true, FenetreMode::oscilloInfiniiVision},
        {TransportOscillo::oVisaCom, false, false, FenetreMode::oscilloDSO1000},
    };
    for (const Case& c : cases) {
        FakeAppareils a;
        a.listed = {kDSOX};
        a.instruments[kDSOX] = {kIdDSOX};
        // The session must be open, because the fake reports the model flags only while it is.
        a.initOscillo(kDSOX);
        a.kind = c.kind;
        a.infini = c.infini;
        a.rigol = c.rigol;
        EXPECT_EQ(fenetreOscillo(a), c.expected);
    }
}

TEST(MainWindow, ModeWindowIsMadeOnceAndItsClosingReleasesTheButtons) {
    FakeAppareils appareils;
    appareils.listed = {kDSOX};
    appareils.instruments[kDSOX] = {kIdDSOX};
    appareils.infini = true;
    Fabriques fabriques;
    TAgilentFormMain main(
        appareils, fabriques.make({FenetreMode::oscilloInfiniiVision, FenetreMode::bodeGBF}));
    // Connects without showing or activating the window.
    main.actualiseAppareils();

    main.OscBtn->click();
    QWidget* scope = main.fenetre(FenetreMode::oscilloInfiniiVision);
    ASSERT_NE(scope, nullptr);
    EXPECT_TRUE(scope->isVisible());
    EXPECT_EQ(main.AcquisitionEnCours(), mOsc);
    // The running mode's own button stays enabled.
    EXPECT_TRUE(enabled(main.OscBtn));
    EXPECT_FALSE(enabled(main.MultBtn) || enabled(main.BodeBtn));

    scope->close();
    // The closing is noticed through the event loop, so the test pauses, at most 50 times, until
    // the mode is back to mNone.
    for (int i = 0; i < 50 && main.AcquisitionEnCours() != mNone; ++i)
        platform::pauseResponsive(10);
    EXPECT_EQ(main.AcquisitionEnCours(), mNone);
    EXPECT_TRUE(enabled(main.MultBtn) && enabled(main.BodeBtn));

    main.OscBtn->click();
    EXPECT_EQ(main.fenetre(FenetreMode::oscilloInfiniiVision), scope);  // kept and reused
    EXPECT_EQ(fabriques.creations, 1);
    scope->close();
    for (int i = 0; i < 50 && main.AcquisitionEnCours() != mNone; ++i)
        platform::pauseResponsive(10);

    // No generator: the sweep uses the oscilloscope's own.
    main.BodeBtn->click();
    EXPECT_EQ(main.AcquisitionEnCours(), mBode);
    // With no open generator, the options given to the sweep window ask for the oscilloscope's
    // internal generator.
    EXPECT_TRUE(fabriques.derniereOption.gbfInterne);

    // A mode whose window is not part of the program leaves everything as it was.
    main.SetMode(mNone);
    main.MultBtn->click();
    EXPECT_EQ(main.AcquisitionEnCours(), mNone);
    EXPECT_EQ(main.fenetre(FenetreMode::multimetre), nullptr);
}

TEST(MainWindow, FocusMainShowsTheModeWindowOrFallsBackToNone) {
    FakeAppareils appareils;
    appareils.listed = {kDSOX};
    appareils.instruments[kDSOX] = {kIdDSOX};
    appareils.kind = TransportOscillo::oVisaCom;
    Fabriques fabriques;
    TAgilentFormMain main(appareils, fabriques.make({FenetreMode::oscilloDSO1000}));
    main.actualiseAppareils();
    main.OscBtn->click();
    // The QPointer turns null once the window is deleted below, so no dangling pointer is kept.
    QPointer<QWidget> scope = main.fenetre(FenetreMode::oscilloDSO1000);
    ASSERT_FALSE(scope.isNull());
    scope->hide();
    // A hidden mode window is shown again and its mode is kept.
    main.setFocusMain();
    EXPECT_TRUE(scope->isVisible());
    EXPECT_EQ(main.AcquisitionEnCours(), mOsc);

    delete scope.data();  // a mode window that is gone
    // With the window gone, setFocusMain finds none, falls back to mNone and re-enables the
    // buttons.
    main.setFocusMain();
    EXPECT_EQ(main.AcquisitionEnCours(), mNone);
    EXPECT_TRUE(enabled(main.OscBtn));
}

}  // namespace

namespace {

TEST(MainWindow, QuitterClosesTheProgramsWindows) {
    FakeAppareils appareils;
    appareils.listed = {kDSOX};
    appareils.instruments[kDSOX] = {kIdDSOX};
    Fabriques fabriques;
    TAgilentFormMain main(appareils, fabriques.make({FenetreMode::multimetre}));
    main.show();
    main.actualiseAppareils();
    main.MultBtn->click();
    QWidget* mult = main.fenetre(FenetreMode::multimetre);
    ASSERT_TRUE(mult != nullptr && mult->isVisible());
    // ExitBtn hides the main window and each mode window still visible.
    main.ExitBtn->click();
    EXPECT_FALSE(main.isVisible());
    EXPECT_FALSE(mult->isVisible());
}

}  // namespace

namespace {

// A mode window whose answer to the closing question the test chooses.
class FenetreTravail : public QWidget, public UnsavedWork {
  public:
    // accepte is the answer mayClose gives; questions counts how often it was asked.
    bool accepte = true;
    int questions = 0;
    bool mayClose() override {
        ++questions;
        return accepte;
    }
};

TEST(MainWindow, QuittingAsksEveryOpenModeWindowAndOneRefusalKeepsTheProgram) {
    FakeAppareils appareils;
    appareils.listed = {kDSOX};
    appareils.instruments[kDSOX] = {kIdDSOX};
    appareils.infini = true;
    // The creators store each window by kind so the test can reach it afterwards.
    std::map<FenetreMode, FenetreTravail*> faites;
    ModeWindowFactories f;
    for (FenetreMode k : {FenetreMode::oscilloInfiniiVision, FenetreMode::multimetre}) {
        // Only cree is set; the options callback stays empty.
        f[k].cree = [&faites, k] {
            auto* w = new FenetreTravail;
            faites[k] = w;
            return w;
        };
    }
    TAgilentFormMain main(appareils, f);
    main.show();
    main.actualiseAppareils();
    main.OscBtn->click();
    // Freeing the mode lets a second window open while the first stays visible.
    main.SetMode(mNone);
    main.MultBtn->click();
    FenetreTravail* scope = faites[FenetreMode::oscilloInfiniiVision];
    FenetreTravail* mult = faites[FenetreMode::multimetre];
    ASSERT_TRUE(scope != nullptr && mult != nullptr);

    // The close box and "Quitter" go the same way; whichever window refuses, everything stays.
    for (FenetreTravail* refuse : {scope, mult}) {
        refuse->accepte = false;
        // A refusal from either window keeps every window visible, for close() and for ExitBtn
        // alike.
        main.close();
        EXPECT_TRUE(main.isVisible());
        EXPECT_TRUE(scope->isVisible() && mult->isVisible());
        main.ExitBtn->click();
        EXPECT_TRUE(main.isVisible());
        refuse->accepte = true;
    }
    // 6, not 8: asking stops at the first refusal, so of the four attempts two ask one window and
    // two ask both.
    EXPECT_EQ(scope->questions + mult->questions, 6);

    // A window the user has already closed is not asked again.
    mult->hide();
    const int avant = mult->questions;
    main.ExitBtn->click();
    // The hidden window is skipped, and the program closes because the visible one accepts.
    EXPECT_EQ(mult->questions, avant);
    EXPECT_FALSE(main.isVisible());
    EXPECT_FALSE(scope->isVisible());
}

}  // namespace
