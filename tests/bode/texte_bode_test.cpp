// The Bode windows' transfer text, CSV file and help text, byte for byte.
#include <gtest/gtest.h>

#include <QFile>
#include <QPlainTextEdit>

#include "bode/aide_bode.h"
#include "bode/texte_bode.h"

namespace {

// Reads one expected file from the directory that BODE_EXPECTED_DIR names. A file that cannot be
// opened gives a fixed non-empty text, so the byte comparison fails and shows that text instead of
// quietly comparing against an empty array.
QByteArray attendu(const char* nom) {
    QFile f(QStringLiteral(BODE_EXPECTED_DIR "/") + QString::fromLatin1(nom));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("missing expected file");
}

// Appends CR LF after every line, the last one included, so three lines give three CR LF pairs and
// the result can be compared byte for byte with a whole file.
QByteArray lignesCrLf(const QList<QByteArray>& lignes) {
    QByteArray t;
    for (const QByteArray& l : lignes) t += l + "\r\n";
    return t;
}

// Three points in recording order: the third went back below the second, as after a step back
// of the adaptive ratio.
DonneesBode troisPoints(bool avecPhase) {
    DonneesBode d;
    d.source = QStringLiteral("/opt/oscilab/oscilab");
    d.titre = QStringLiteral("Diagramme de Bode auto, mesures par DSO-X 2002A");
    d.commentaire = QStringLiteral("filtre RC, ω variable");
    // The frequencies 1000, 1250, 1076 are not sorted, so the expected output shows whether the
    // text keeps recording order. The empty last list gives the frequency no uncertainties.
    d.frequence = {QStringLiteral("f"),
                   QStringLiteral("Hz"),
                   QStringLiteral("fréquence"),
                   {1000, 1250, 1076.0},
                   {}};
    // Without phase, d.phase keeps its default value, which is how the "sans_phase" outputs are
    // produced.
    if (avecPhase) {
        d.phase = ColonneExport{QStringLiteral("phi"),
                                QStringLiteral("°"),
                                QStringLiteral("Phase 1/2"),
                                {-32.14, -38.1, -34.05},
                                {0.25, 0.3125, 0.27}};
    }
    d.gain = {QStringLiteral("G"),
              QStringLiteral("dB"),
              QStringLiteral("Gain"),
              {0.8467, 0.7864, 0.8284271247},
              {0.0123, 0.0114, 0.012}};
    d.couleurGain = 0xFFFF00;
    d.couleurPhase = 0xFF00FF;
    // The value is the numeric text "1000". ConstantBlockOnlyWithASymbolAndANumber replaces it
    // with an empty symbol or a non-numeric value.
    d.constante = {QStringLiteral("R"), QStringLiteral("Ω"), QStringLiteral("1000")};
    return d;
}

// Each case pairs an order (eLoad or eAdd) and the presence of phase with the file that holds its
// exact expected bytes. The file name is streamed into the message so a failure names its case.
TEST(TexteBode, TransferTextByteForByte) {
    struct Cas {
        Tenvoi ordre;
        bool phase;
        const char* fichier;
    };
    for (const Cas& c :
         {Cas{eLoad, true, "transfert_phase.txt"}, Cas{eLoad, false, "transfert_sans_phase.txt"},
          Cas{eAdd, true, "transfert_page.txt"}}) {
        EXPECT_EQ(lignesCrLf(texteTransfertBode(c.ordre, troisPoints(c.phase))), attendu(c.fichier))
            << c.fichier;
    }
}

// With an empty symbol, or with a value such as "mille" that is not a number, the list has no
// empty line. The line just before "&3 NOMX" is then "0\t0.27\t0.012", whose last two fields are
// the third point's phase and gain uncertainties.
TEST(TexteBode, ConstantBlockOnlyWithASymbolAndANumber) {
    for (const ConstanteExport& k :
         {ConstanteExport{QString(), QStringLiteral("Ω"), QStringLiteral("1000")},
          ConstanteExport{QStringLiteral("R"), QStringLiteral("Ω"), QStringLiteral("mille")}}) {
        DonneesBode d = troisPoints(true);
        d.constante = k;
        const QList<QByteArray> l = texteTransfertBode(eAdd, d);
        EXPECT_FALSE(l.contains(QByteArray())) << k.valeur.toStdString();
        EXPECT_EQ(l.at(l.indexOf("&3 NOMX") - 1), "0\t0.27\t0.012");
    }
}

TEST(TexteBode, CsvFileByteForByte) {
    struct Cas {
        bool phase;
        char separateur;
        QChar decimal;
        const char* fichier;
    };
    for (const Cas& c :
         {Cas{true, ',', '.', "bode_phase.csv"}, Cas{false, ';', ',', "bode_sans_phase.csv"}}) {
        EXPECT_EQ(fichierCSVBode(FenetreCSV::bodeGBF, troisPoints(c.phase), QStringLiteral("G"),
                                 c.separateur, c.decimal),
                  attendu(c.fichier))
            << c.fichier;
    }
}

// Checks the help window's title and its stay-on-top flag. It then splits the memo text on '\n'
// and spot-checks five of its lines, trailing blanks included.
TEST(AideBode, HelpWindowShowsItsFifteenLines) {
    TAideBodeForm aide;
    EXPECT_EQ(aide.windowTitle(), QStringLiteral("AideBodeForm"));
    EXPECT_TRUE(aide.windowFlags() & Qt::WindowStaysOnTopHint);
    // QString::split keeps empty parts by default, so a trailing newline in the memo would add a
    // sixteenth element and fail the size check.
    const QStringList l = aide.Memo->toPlainText().split(QLatin1Char('\n'));
    ASSERT_EQ(l.size(), 15);
    EXPECT_EQ(l[0], QStringLiteral("Acquisition d'un diagramme de Bode"));
    EXPECT_EQ(l[5], QStringLiteral("Le bas du panneau à droite n'est utile que si vous faites "
                                   "varier un paramètre du circuit, cela "));
    EXPECT_EQ(l[8], QStringLiteral(" "));
    EXPECT_EQ(l[13], QStringLiteral("les réglages nécessaires (tension du GBF par exemple), "
                                    "supprimer le point incorrect par \"Défaire\""));
    EXPECT_EQ(l[14], QStringLiteral("puis relancer l'acquisition. "));
}

}  // namespace
