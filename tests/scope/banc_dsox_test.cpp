// The InfiniiVision window driven as a user would, against the simulated instruments.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>
#include <cmath>

#include "drivers/agilent.h"
#include "export/form_dde.h"
#include "link/liaison.h"
#include "platform/clipboard.h"
#include "platform/local_channel.h"
#include "scope/dessin_trace.h"
#include "scope/dsox2000_form.h"
#include "scope/export_dsox.h"
#include "scope/fenetre_dsox.h"
#include "scope/oscillo_agilent.h"
#include "scope/zone_trace.h"
#include "sim/bench.h"
#include "simlink/simulated_link.h"
#include "support/test_main.h"

namespace {

// One call to the form's send callback: whether a new page was asked for, and the lines it would
// send.
struct Envoi {
    bool nouveau;
    QList<QByteArray> lignes;
};

// Members are built in the order declared and destroyed in the reverse order, so the simulated
// backend outlives everything else, and oscillo, built on agilent, is declared after it.
class BancDsox : public ::testing::Test {
  protected:
    simlink::ScopedSimulatedBackend simulated;
    std::unique_ptr<sim::Bench> banc;
    TAgilent agilent;
    OscilloAgilent oscillo{agilent};
    std::unique_ptr<TDSOX2000OscilloForm> form;
    std::vector<Envoi> envois;
    QTemporaryDir dossier;

    // Builds the bench, starts the link and makes the bench active before the instrument search,
    // so the search finds its resources. It then opens the first resource found and creates the
    // window with the sending and file-choosing callbacks replaced, so no partner process or file
    // dialog is needed.
    void ouvre(const QString& description) {
        QString erreur;
        banc = sim::Bench::fromDescription(description, &erreur);
        ASSERT_TRUE(banc) << erreur.toStdString();
        startLink();
        sim::setActiveBench(banc.get());
        chercheAppareils();
        ASSERT_FALSE(listeVisa.empty());
        agilent.init(listeVisa.front().Nom);
        ASSERT_TRUE(agilent.getOpen());
        form = std::make_unique<TDSOX2000OscilloForm>(oscillo);
        // Returning true reports the send as accepted.
        form->envoiTracella = [this](bool nouveau, const QList<QByteArray>& l) {
            envois.push_back({nouveau, l});
            return true;
        };
        form->choisitFichierCSV = [this] { return dossier.filePath("mesure.csv"); };
        form->resize(900, 600);
    }

    void TearDown() override {
        // The acquisition is marked as not waiting to be saved before the window is destroyed;
        // then the steps of ouvre are undone in reverse order.
        if (form) form->AcqAsauver = false;
        form.reset();
        agilent.setOpen(false);
        sim::setActiveBench(nullptr);
        stopLink();
    }

    // Pixels of a colour in the trace view as it paints now.
    int pixels(const QColor& c) {
        // The trace is painted off screen at the widget's size, and only exact matches of the
        // channel colour are counted.
        QImage img(form->Oscillo->size(), QImage::Format_RGB32);
        {
            // The painter is scoped so that it has finished before the pixels are read.
            QPainter p(&img);
            form->GrapheOsc.DrawG(p, img.rect(), img.rect());
        }
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) n += img.pixelColor(x, y) == c;
        return n;
    }

    static int lignesDonnees(const QList<QByteArray>& l) {
        int n = 0;
        for (qsizetype k = 6; k < l.size(); ++k) n += l[k].contains('\t');
        return n;
    }
};

}  // namespace

namespace {

// Peak-to-peak volts of a channel over the acquisition.
double crete(const TAgilent& a, int voie) {
    // NaN samples are skipped; if every sample is NaN, the result is -INFINITY minus INFINITY,
    // which is negative infinity.
    double mn = INFINITY;
    double mx = -INFINITY;
    for (int i = 0; i < a.NbrePoints; ++i) {
        const double v = a.GetValeur(voie, i);
        if (std::isnan(v)) continue;
        mn = std::min(mn, v);
        mx = std::max(mx, v);
    }
    return mx - mn;
}

TEST_F(BancDsox, DsoX2002aReadSendSaveFromEndToEnd) {
    ouvre("dsox2002a,rc-lowpass");
    // The built-in generator (1 kHz) drives the RC low-pass; five periods on screen.
    agilent.RootCommand("WGEN:OUTP 1");
    agilent.RootCommand("TIM:SCAL 5.000E-4");
    ASSERT_NE(agilent.getInteger(":OPER:COND?", 0) & 8, 0);  // running

    // Digitize reads the acquisition and leaves the scope running again, as the check of the
    // running bit that follows shows.
    form->DigitizeAction->trigger();
    ASSERT_GT(agilent.NbrePoints, 16);
    EXPECT_TRUE(form->AcqFaite);
    EXPECT_TRUE(form->TracellaAction->isEnabled());
    EXPECT_NE(agilent.getInteger(":OPER:COND?", 0) & 8, 0);  // running again after the read
    EXPECT_GT(pixels(dessin_trace::kVoie1), 100);
    EXPECT_GT(pixels(dessin_trace::kVoie2), 100);
    // Channel 2 is the low-pass output at 1 kHz: 1 / sqrt(1 + (1000 / 1591.5)^2) = 0.847.
    const double gain = crete(agilent, 2) / crete(agilent, 1);
    EXPECT_NEAR(gain, 0.847, 0.05);

    form->TracellaAction->trigger();
    ASSERT_EQ(envois.size(), 1u);
    const QList<QByteArray>& l = envois[0].lignes;
    EXPECT_TRUE(envois[0].nouveau);
    EXPECT_EQ(l[1], "Acquisition par " + agilent.identificateur);
    EXPECT_TRUE(l[1].contains("DSO-X 2002A"));
    EXPECT_EQ(l[3], "t\tV1\tV2");
    EXPECT_EQ(l[4], "s\tV\tV");
    EXPECT_EQ(l[5], "temps\tTension voie 1\tTension voie 2");
    // At most 2048 samples are sent, whatever the length of the record.
    EXPECT_EQ(lignesDonnees(l), std::min(agilent.NbrePoints, 2048));
    // The transfer ends with a fixed block of six option lines for the page's curves.
    EXPECT_EQ(l.mid(l.size() - 6),
              (QList<QByteArray>{"&2 COULEUR", "65535", "65280", "&2 LIGNE", "2", "2"}));
    EXPECT_TRUE(form->NewPageAction->isEnabled());

    form->NewPageAction->trigger();
    ASSERT_EQ(envois.size(), 2u);
    EXPECT_FALSE(envois[1].nouveau);
    // A new page sends an empty second line where the first send had the acquisition title.
    EXPECT_EQ(envois[1].lignes[1], "");

    form->FileSaveAction->trigger();
    QFile f(dossier.filePath("mesure.csv"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> csv = f.readAll().split('\n');
    // Four header lines, one line per sample, and one empty element after the last newline.
    ASSERT_EQ(csv.size(), 4 + agilent.NbrePoints + 1);
    EXPECT_EQ(csv[0], "Acquisition par " + agilent.identificateur);
    EXPECT_EQ(csv[1], "t,V1,V2");
    // Each row holds the driver's time and volts of its sample.
    for (int i : {0, agilent.NbrePoints / 2, agilent.NbrePoints - 1}) {
        const QList<QByteArray> champs = csv[4 + i].split(',');
        ASSERT_EQ(champs.size(), 3);
        EXPECT_NEAR(champs[0].toDouble(), agilent.GetValeurTemps(i), 1e-12) << i;
        EXPECT_NEAR(champs[1].toDouble(), agilent.GetValeur(1, i), 1e-9) << i;
        EXPECT_NEAR(champs[2].toDouble(), agilent.GetValeur(2, i), 1e-9) << i;
    }
    // Saving to the file clears the unsaved-acquisition flag.
    EXPECT_FALSE(form->AcqAsauver);
}

TEST_F(BancDsox, XYModeReadsThenSendsOnePeriod) {
    ouvre("dsox2002a,rc-lowpass");
    agilent.RootCommand("WGEN:OUTP 1");
    agilent.RootCommand("TIM:SCAL 5.000E-4");
    agilent.RootCommand("TIM:MODE XY");

    form->DigitizeAction->trigger();
    ASSERT_GT(agilent.NbrePoints, 16);
    EXPECT_FALSE(form->HelpXY->isHidden());
    // In XY mode the window shows its XY help and selects recording choice 1.
    EXPECT_EQ(form->choixEnregistrement(), 1);

    form->TracellaAction->trigger();
    ASSERT_EQ(envois.size(), 1u);
    // One period of 1 kHz at the record's sample spacing.
    const double parPeriode = 1e-3 / agilent.voieT.Increment;
    EXPECT_NEAR(lignesDonnees(envois[0].lignes), parPeriode, parPeriode * 0.06);
    EXPECT_TRUE(envois[0].lignes.contains("&1 NOMX"));
    EXPECT_TRUE(envois[0].lignes.contains("&1 NOMY"));
}

}  // namespace

namespace {

// The partner stand-in, started for one test on channels of that test's own; what it receives
// lands in a folder the test reads.
class Partenaire {
  public:
    // The channel names get a random 12-character suffix, so the channels of each test are its
    // own. The variables are set before the process starts, because the child inherits them, and
    // the constructor waits until the partner's channel answers.
    Partenaire() {
        const QString id = QUuid::createUuid().toString(QUuid::Id128).left(12);
        qputenv("OSCILAB_PARTNER_CHANNEL", ("scope-partner-" + id).toUtf8());
        qputenv("OSCILAB_SERVER_CHANNEL", ("scope-server-" + id).toUtf8());
        qputenv("OSCILAB_SETTINGS_DIR", dir.filePath("settings").toUtf8());
        qputenv("OSCILAB_PARTNER_OUTPUT", dir.filePath("partner").toUtf8());
        qputenv("OSCILAB_PARTNER_LIFETIME_MS", "60000");
        processus.start(QStringLiteral(PARTNER_EXECUTABLE), {});
        attend([] { return platform::serverAnswers(TFormDDE::canalTracella()); });
    }
    // Asks the partner to quit over its channel, waits up to 5 s for it to finish, then removes
    // the variables so that later tests do not use these channels.
    ~Partenaire() {
        platform::LocalMessageClient client;
        if (client.open(TFormDDE::canalTracella())) client.send("QUIT");
        processus.waitForFinished(5000);
        for (const char* n :
             {"OSCILAB_PARTNER_CHANNEL", "OSCILAB_SERVER_CHANNEL", "OSCILAB_SETTINGS_DIR",
              "OSCILAB_PARTNER_OUTPUT", "OSCILAB_PARTNER_LIFETIME_MS"})
            qunsetenv(n);
    }

    // A missing file reads as empty, so attend can poll until the partner has written it.
    QByteArray lit(const QString& fichier) const {
        QFile f(QDir(dir.filePath("partner")).filePath(fichier));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Lets events run until the condition holds, for at most about 15 s of real time.
    template <typename Condition>
    static bool attend(Condition condition) {
        // The condition is checked once more after the loop, so a success in the last wait still
        // counts; QTest::qWait lets events run between checks.
        QElapsedTimer t;
        t.start();
        while (!condition() && t.elapsed() < 15000) QTest::qWait(5);
        return condition();
    }

    // The partner reads the clipboard from its own process: only a real display shares it.
    static bool pressePapiersPartage() {
        return QGuiApplication::platformName() == QLatin1String("xcb");
    }

    QTemporaryDir dir;
    QProcess processus;
};

// Each line, including the last, ends with CRLF.
QByteArray texteAttendu(const QList<QByteArray>& lignes) {
    QByteArray t;
    for (const QByteArray& l : lignes) t += l + "\r\n";
    return t;
}

TEST_F(BancDsox, TracellaAndNouvellePageReachThePartnerStandIn) {
    Partenaire partenaire;
    ASSERT_TRUE(platform::serverAnswers(TFormDDE::canalTracella()));
    ouvre("dsox2002a,rc-lowpass");
    // It is built after Partenaire has set the variables, so it connects to this test's channels.
    TFormDDE dde;  // the program's partner link, on this test's channels
    // The window is made by creeFenetreDSOX without the fixture's callbacks, so sends go through
    // the partner link.
    std::unique_ptr<TDSOX2000OscilloForm> programme(creeFenetreDSOX(agilent));
    agilent.RootCommand("WGEN:OUTP 1");

    programme->DigitizeAction->trigger();
    ASSERT_TRUE(programme->AcqFaite);
    programme->EditComm->setText(QStringLiteral("filtre passe-bas"));
    programme->TracellaAction->trigger();
    // orders.txt gathers every order received, so after the second send it holds both lines.
    ASSERT_TRUE(Partenaire::attend([&] { return partenaire.lit("orders.txt") == "CLIP|LOAD\n"; }))
        << partenaire.lit("orders.txt").toStdString();
    // The same transfer text as the window builds, on the clipboard the partner reads.
    const QList<QByteArray> attendu = texteTransfertDSOX(
        oscillo, true, false, 2048, ChampsPage{QStringLiteral("filtre passe-bas"), {}, {}, {}},
        QApplication::applicationFilePath());
    // The clipboard is checked in this process; the partner's copy is compared only where the
    // clipboard is shared.
    EXPECT_EQ(platform::clipboardText(), texteClipboard(attendu));
    if (Partenaire::pressePapiersPartage()) {
        EXPECT_EQ(partenaire.lit("clip-1.txt"), texteAttendu(attendu));
    }

    programme->NewPageAction->trigger();
    ASSERT_TRUE(Partenaire::attend(
        [&] { return partenaire.lit("orders.txt") == "CLIP|LOAD\nCLIP|ADD\n"; }));
    if (Partenaire::pressePapiersPartage()) {
        const QByteArray page = partenaire.lit("clip-2.txt");
        EXPECT_TRUE(page.startsWith(QApplication::applicationFilePath().toLatin1() +
                                    "\r\n\r\nfiltre passe-bas\r\nt\tV1\tV2\r\n"));
    }
    // Cleared so that destroying the window finds no acquisition waiting to be saved.
    programme->AcqAsauver = false;
}

}  // namespace

namespace {

TEST_F(BancDsox, Ds1054zReadSendSaveWithTracesTheRightWayUp) {
    // The 33220A (1 kHz) drives the RC low-pass; the Rigol looks at both sides.
    ouvre("ds1054z,33220a,rc-lowpass");
    // The driver sets this flag for the scope found on this bench.
    ASSERT_TRUE(agilent.rigolDSZ);
    for (const sim::BenchResource& r : banc->resources())
        if (r.resourceName.contains("0x0407")) r.message->receive("APPL:SIN 1000,2\nOUTP ON\n");
    // Both channels get the same 0.2 scale, so the peak-to-peak ratio is the filter's gain.
    agilent.setChanScaleCalibre(0.2, 1);
    agilent.setChanScaleCalibre(0.2, 2);
    agilent.RootCommand("TIM:SCAL 5.000E-4");

    form->DigitizeAction->trigger();
    ASSERT_GT(agilent.NbrePoints, 16);
    EXPECT_TRUE(form->AcqFaite);
    EXPECT_GT(pixels(dessin_trace::kVoie1), 100);
    EXPECT_GT(pixels(dessin_trace::kVoie2), 100);
    EXPECT_NEAR(crete(agilent, 2) / crete(agilent, 1), 0.847, 0.06);

    // A higher voltage is drawn higher on the screen, as on the instrument.
    int iMax = 0;
    int iMin = 0;
    for (int i = 0; i < agilent.NbrePoints; ++i) {
        if (agilent.GetValeur(1, i) > agilent.GetValeur(1, iMax)) iMax = i;
        if (agilent.GetValeur(1, i) < agilent.GetValeur(1, iMin)) iMin = i;
    }
    int x = 0;
    int yMax = 0;
    int yMin = 0;
    // Screen y grows downward, so the sample with the highest voltage must get a smaller y than
    // the one with the lowest; x is not checked.
    form->GrapheOsc.GrandeurToEcran(iMax, agilent.voies[1].code(iMax), x, yMax);
    form->GrapheOsc.GrandeurToEcran(iMin, agilent.voies[1].code(iMin), x, yMin);
    EXPECT_LT(yMax, yMin);

    form->TracellaAction->trigger();
    ASSERT_EQ(envois.size(), 1u);
    EXPECT_EQ(envois[0].lignes[1], "Acquisition par " + agilent.identificateur);
    EXPECT_TRUE(envois[0].lignes[1].contains("DS1054Z"));
    EXPECT_EQ(lignesDonnees(envois[0].lignes), std::min(agilent.NbrePoints, 2048));

    form->FileSaveAction->trigger();
    QFile f(dossier.filePath("mesure.csv"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // One newline per header line and per sample, the same count as the earlier file check.
    EXPECT_EQ(f.readAll().count('\n'), 4 + agilent.NbrePoints);
}

}  // namespace
