/*
 * Checks the small helpers of the quantities layer: text turned into one byte per UTF-16 unit, the
 * prefix table and the readers that each see their own range of it, the confirm and inform dialogs
 * as a recorder sees them, and the special folders. The folder tests point the documents and
 * application-data folders at a temporary directory through remplaceDossierSpecial before calling
 * initDossiers, because dossierDocuments and dossierDonnees report the folders that the last
 * initDossiers call worked out. The fixture's TearDown sets both overrides back to an empty
 * string, so no other test sees the temporary paths.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "printers.h"
#include "quantities/folders.h"
#include "quantities/messages.h"
#include "quantities/partner_text.h"
#include "quantities/prefixes.h"
#include "quantities/unite.h"
#include "support/test_main.h"

namespace {

TEST(CodeGrec, GreekLettersTakeTracellaCodesOthersTheirLowByte) {
    const struct {
        const char* text;
        QByteArray bytes;
    } cases[] = {
        {"\u0394t", QByteArray("\x96t")},
        {"\u00B5", QByteArray("\xB5")},
        {"\u03BC", QByteArray("\xB5")},
        {"\u03BA", QByteArray("k")},
        {"\u03B1\u03B2\u03C9\u03A9\u03A8", QByteArray("\x80\x81\x90\x9D\x9F")},
        {"\u03C6 (\u00B0)", QByteArray("\x85 (\xB0)")},
        {"t\u00E9\u00B2", QByteArray("t\xE9\xB2")},
        {"\u20AC", QByteArray("\xAC")},  // outside Latin-1: only its low byte survives
        {"", QByteArray()},
    };
    // The whole byte array is compared, so the length counts too: one byte per input character,
    // and an empty text gives an empty array.
    for (const auto& c : cases) EXPECT_EQ(codeGrec(QString::fromUtf8(c.text)), c.bytes) << c.text;
    // One byte per UTF-16 unit, even for characters outside the basic plane.
    EXPECT_EQ(codeGrec(QString::fromUtf8("a\U0001D6FCb")).size(), 4);
}

// Since index 10 gives "k" and index 7 the micro sign, each step of one index is a factor of 1000,
// which puts the unprefixed 10^0 at index 9, the one inner index here with no letter; indices
// outside the table also give an empty string.
TEST(Prefixes, TablesAreSafeForAnyIndexOrLetter) {
    EXPECT_EQ(quantities::lettrePrefixe(10), QStringLiteral("k"));
    EXPECT_EQ(quantities::lettrePrefixe(7), QString(QChar(0x00B5)));
    for (const int index : {-1000, -1, 0, 9, 18, 19, 1000}) {
        EXPECT_TRUE(quantities::lettrePrefixe(index).isEmpty()) << index;
    }
    // A plain 'u' is not taken as micro, while 'y' is read as the E-24 suffix.
    EXPECT_TRUE(quantities::suffixeExposant(QLatin1Char('u')).isEmpty());
    EXPECT_EQ(quantities::suffixeExposant(QLatin1Char('y')), QStringLiteral("E-24"));
}

// Each letter is read in two ways: suffixeExposant gives the exponent suffix for a typed value,
// and puissancePrefixeSI says whether a unit accepts the letter as an SI prefix. For example, 'h',
// 'd' and 'c' are SI prefixes with no suffix, 'z' and 'y' have a suffix but are not SI prefixes,
// and the Greek mu differs from the micro sign.
TEST(Prefixes, EachReaderKeepsToItsRangeOfTheOneTable) {
    // letter, what a typed value reads it as, whether a unit takes it as an SI prefix
    const struct {
        char16_t lettre;
        const char* suffixe;
        bool si;
    } cases[] = {
        {u'Y', "", false},     {u'Z', "", false},     {u'E', "E+18", true},   {u'G', "E+9", true},
        {u'k', "E+3", true},   {u'h', "", true},      {u'd', "", true},       {u'c', "", true},
        {u'm', "E-3", true},   {0x00B5, "E-6", true}, {0x03BC, "E-6", false}, {u'a', "E-18", true},
        {u'z', "E-21", false}, {u'y', "E-24", false}, {u'u', "", false},      {u'K', "", false},
    };
    for (const auto& c : cases) {
        const QChar lettre(c.lettre);
        EXPECT_EQ(quantities::suffixeExposant(lettre), QString::fromLatin1(c.suffixe))
            << int(c.lettre);
        // The start value 99 is arbitrary; only the boolean result is checked, not what is written
        // to puissance.
        int puissance = 99;
        EXPECT_EQ(quantities::puissancePrefixeSI(lettre, puissance), c.si) << int(c.lettre);
    }
    // The index loop: 1500 is 1.5 k; 1e-30 is too small to show, 1e30 too large.
    double v = 1500;
    // 1500 is divided by 1000 once, which leaves 1.5 at index 10, one step above the unprefixed
    // index 9.
    EXPECT_EQ(quantities::ramenePrefixe(v), 10);
    EXPECT_DOUBLE_EQ(v, 1.5);
    v = 1e-30;
    // Values past either end are clamped to index 0 or to indexPrefixeMax; v is not checked in
    // those cases.
    EXPECT_EQ(quantities::ramenePrefixe(v), 0);
    v = 1e30;
    EXPECT_EQ(quantities::ramenePrefixe(v), quantities::indexPrefixeMax);
}

TEST(Messages, ConfirmerIsTrueOnlyForYes) {
    // The recorder answers yes until setAnswer(false), and it keeps the text of every dialog, the
    // information one included, in the order shown.
    testing_support::DialogRecorder recorder(true);
    EXPECT_TRUE(confirmer(QStringLiteral("Suppression des donn\u00E9es courantes")));
    recorder.setAnswer(false);
    EXPECT_FALSE(confirmer(QStringLiteral("Encore ?")));
    informer(QStringLiteral("Termin\u00E9"));
    ASSERT_EQ(recorder.texts().size(), 3);
    EXPECT_EQ(recorder.texts()[0], QStringLiteral("Suppression des donn\u00E9es courantes"));
    EXPECT_EQ(recorder.texts()[2], QStringLiteral("Termin\u00E9"));
}

TEST(Folders, TrailingSeparator) {
    const QString sep = QDir::separator();
    // A separator is added only when one is missing; a trailing '/' already counts, even where
    // QDir::separator() is a different character, and an empty path becomes the separator alone.
    EXPECT_EQ(avecBarreFinale(QStringLiteral("/tmp/x")), QStringLiteral("/tmp/x") + sep);
    EXPECT_EQ(avecBarreFinale(QStringLiteral("/tmp/x/")), QStringLiteral("/tmp/x/"));
    EXPECT_EQ(avecBarreFinale(QStringLiteral("/tmp/x") + sep), QStringLiteral("/tmp/x") + sep);
    EXPECT_EQ(avecBarreFinale(QString()), sep);
}

class FoldersInTemporaryDir : public ::testing::Test {
  protected:
    // Both overrides are reset after every test, so the paths of a deleted temporary directory do
    // not carry over to other tests.
    void TearDown() override {
        quantities::remplaceDossierSpecial(dossierMesDocuments, QString());
        quantities::remplaceDossierSpecial(dossierDonneesApplications, QString());
    }
    QTemporaryDir temp_;
};

TEST_F(FoldersInTemporaryDir, StartUpCreatesTracellaUnderBothFolders) {
    ASSERT_TRUE(temp_.isValid());
    const QString docs = temp_.filePath(QStringLiteral("docs"));
    const QString data = temp_.filePath(QStringLiteral("data"));
    ASSERT_TRUE(QDir().mkdir(docs));
    ASSERT_TRUE(QDir().mkdir(data));
    quantities::remplaceDossierSpecial(dossierMesDocuments, docs);
    quantities::remplaceDossierSpecial(dossierDonneesApplications, data);
    EXPECT_EQ(dossierSpecial(dossierMesDocuments), avecBarreFinale(docs));
    // initDossiers adds the program's own subfolder under each special folder and creates it.
    initDossiers();
    EXPECT_EQ(dossierDocuments(), avecBarreFinale(docs + QStringLiteral("/Tracella")));
    EXPECT_EQ(dossierDonnees(), avecBarreFinale(data + QStringLiteral("/Tracella")));
    EXPECT_TRUE(QFileInfo(dossierDocuments()).isDir());
    EXPECT_TRUE(QFileInfo(dossierDonnees()).isDir());
    // Running it again on folders that already exist still leaves them in place.
    initDossiers();  // a second start-up finds the folders already there
    EXPECT_TRUE(QFileInfo(dossierDonnees()).isDir());
}

TEST_F(FoldersInTemporaryDir, EveryMissingLevelIsMadeAndAnImpossibleOneIsLeftToTheWriters) {
    ASSERT_TRUE(temp_.isValid());
    // The documents folder itself and its parent are missing.
    const QString missing = temp_.filePath(QStringLiteral("missing/deeper"));
    quantities::remplaceDossierSpecial(dossierMesDocuments, missing);
    // Both missing parent levels are created along with the subfolder.
    initDossiers();
    EXPECT_EQ(dossierDocuments(), avecBarreFinale(missing + QStringLiteral("/Tracella")));
    EXPECT_TRUE(QFileInfo(dossierDocuments()).isDir());

    // A file where a folder should be: nothing can be made, and nothing fails here.
    const QString fichier = temp_.filePath(QStringLiteral("fichier"));
    QFile f(fichier);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // A path under a regular file cannot be created; initDossiers still returns, and the folder
    // simply does not exist.
    quantities::remplaceDossierSpecial(dossierMesDocuments, fichier + QStringLiteral("/docs"));
    initDossiers();
    EXPECT_FALSE(QFileInfo(dossierDocuments()).exists());
}

TEST(Folders, UnknownSpecialFolderIsEmpty) {
    // Ids with no special folder give an empty string.
    EXPECT_TRUE(dossierSpecial(0).isEmpty());
    EXPECT_TRUE(dossierSpecial(-1).isEmpty());
}

}  // namespace
