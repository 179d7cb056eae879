/*
 * Tests the export writers. documentCourbes builds the .tc3 document of stored curves, and
 * fichierCSV builds CSV files for each window variant; both are compared byte for byte with
 * hand-written expected files. It also checks the number formats of both writers and CSV file
 * naming. ecritFichierExport is run against a simulated full disk to show that it reports the
 * error in one dialog and keeps the old file, and envoieCourbesStockees refuses a folder it cannot
 * write.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <limits>

#include "expected_files.h"
#include "export/csv_file.h"
#include "export/document_tc3.h"
#include "export/export_file.h"
#include "support/test_main.h"

namespace {

// Stands for a missing sample in pages and columns.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(StoredCurvesDocument, PagesOfTheCurrentAndStoredCurves) {
    // A page holds one list per channel, and each stored curve adds another page after the current
    // one.
    const PageCourbes courante{{1.5e-5, 0.5}, {2.5e7, -1}};
    const PageCourbes stockee{{0.0001}, {kNaN}};
    EXPECT_EQ(documentCourbes(QStringLiteral("Vé"), QStringLiteral("φ"),
                              QStringLiteral("/opt/oscilab/oscilab"), courante, {stockee}),
              expectedFile("stored_curves.tc3"));
}

TEST(StoredCurvesDocument, PageNumberForms) {
    const QList<QPair<double, QByteArray>> cases = {
        {0.0001, "0.0001"},     {0.00001, "1E-05"}, {12345678, "1.234568E07"},
        {-2.5e-12, "-2.5E-12"}, {1e100, "1E100"},   {0, "0"},
        {kNaN, "NAN"}};
    for (const auto& [value, text] : cases) EXPECT_EQ(formatValeurPage(value), text) << value;
}

// Three columns: name, unit, meaning and two values each, with a NaN and a sixteen-digit value to
// exercise the number format.
QList<ColonneExport> csvColumns() {
    return {
        {QStringLiteral("t"), QStringLiteral("s"), QStringLiteral("temps"), {0.001, 1.5e-5}, {}},
        {QStringLiteral("V1"), QStringLiteral("V"), QStringLiteral("tension 1"), {1.25, -2.5}, {}},
        {QStringLiteral("φ"),
         QStringLiteral("V"),
         QStringLiteral("tension 2"),
         {kNaN, 1.234567890123456e-4},
         {}}};
}

TEST(CsvFile, EveryWindowVariantByteForByte) {
    struct Case {
        FenetreCSV window;
        char separator;
        QChar decimal;
        bool dataOnly;
        const char* expected;
    };
    const Case cases[] = {
        {FenetreCSV::dso1000, ',', '.', false, "dso1000_python.csv"},
        {FenetreCSV::dso1000, ';', ',', false, "dso1000_excel.csv"},
        {FenetreCSV::dso1000, ',', '.', true, "dso1000_dataonly.csv"},
        {FenetreCSV::dso3000, ',', '.', false, "dso3000.csv"},
        {FenetreCSV::infiniiVision, ',', '.', false, "infiniivision.csv"},
        {FenetreCSV::multimetre, ',', '.', true, "multimetre.csv"},  // always a header, TAB
        {FenetreCSV::bodeGBF, ',', '.', true, "bode_gbf.csv"},
        {FenetreCSV::bodeIntegre, ',', '.', false, "bode_integre.csv"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fichierCSV(c.window, csvColumns(), QStringLiteral("KEYSIGHT,DSOX1102G"),
                             c.separator, c.decimal, c.dataOnly),
                  expectedFile(c.expected))
            << c.expected;
    }
}

TEST(CsvFile, ValueFormsAndFileNames) {
    // Unlike formatValeurPage, the exponent here has no leading zero, and the given decimal
    // character replaces '.'.
    EXPECT_EQ(formatValeurCSV(0.00001, '.'), QStringLiteral("1E-5"));
    EXPECT_EQ(formatValeurCSV(0.000015, ','), QStringLiteral("1,5E-5"));
    EXPECT_EQ(formatValeurCSV(-std::numeric_limits<double>::infinity(), '.'),
              QStringLiteral("-INF"));
    // Numbers keep 15 significant digits.
    EXPECT_EQ(formatValeurCSV(123456789012345678.0, '.'), QStringLiteral("1.23456789012346E17"));
    // ".CSV" is added only when the file name has no extension; a dot in a folder name does not
    // count.
    EXPECT_EQ(nomFichierCSV(QStringLiteral("/tp/essai")), QStringLiteral("/tp/essai.CSV"));
    EXPECT_EQ(nomFichierCSV(QStringLiteral("/tp/essai.csv")), QStringLiteral("/tp/essai.csv"));
    EXPECT_EQ(nomFichierCSV(QStringLiteral("/tp.d/essai")), QStringLiteral("/tp.d/essai.CSV"));
}

// Makes every write past `bytes` fail as on a full disk, for the life of the object.
class FileSizeLimit {
  public:
    // SIGXFSZ is ignored so that a write past the limit fails with an error instead of ending the
    // process. The hard limit is kept from the previous settings.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &previous_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = previous_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        // Putting the limit back before the default handler means the small limit never runs
        // together with a handler that ends the process.
        setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }

  private:
    rlimit previous_{};
    void (*previousHandler_)(int) = nullptr;
};

TEST(ExportFile, FailedWriteSaysSoAndKeepsTheOldFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("mesures.csv"));
    {
        QFile old(path);
        // An existing file that a failed export must leave intact.
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("ancien contenu\n");
    }
    const QByteArray data = fichierCSV(FenetreCSV::dso1000, csvColumns(), {}, ',', '.', false);
    // Two hundred copies are far beyond the 64-byte limit below.
    const QByteArray big = data.repeated(200);
    {
        testing_support::DialogRecorder dialogs;
        // Installed after the old file is written, so only the export's own writes hit the limit.
        FileSizeLimit full(64);
        EXPECT_FALSE(ecritFichierExport(path, big));
        ASSERT_EQ(dialogs.texts().size(), 1);
        // Exactly one dialog is shown, and it names the kind of error and the path.
        EXPECT_TRUE(dialogs.texts().first().startsWith(QStringLiteral("Erreur d'entrée/sortie")));
        EXPECT_TRUE(dialogs.texts().first().contains(path));
    }
    QFile kept(path);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("ancien contenu\n"));
    // No partly written or temporary file is left beside the kept one.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"mesures.csv"});

    // The same data, once there is room, replace the old file.
    EXPECT_TRUE(ecritFichierExport(path, big));
    kept.close();
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), big);
}

TEST(ExportFile, PlaceThatCannotBeWrittenSaysSo) {
    // Not even the superuser creates files here.
    const QString path = QStringLiteral("/proc/oscilab-test/mesures.csv");
    testing_support::DialogRecorder dialogs;
    // A path whose folder cannot be created gives false and one dialog naming it.
    EXPECT_FALSE(ecritFichierExport(path, "0.001,1.25\n"));
    ASSERT_EQ(dialogs.texts().size(), 1);
    EXPECT_TRUE(dialogs.texts().first().contains(path));
}

TEST(StoredCurvesDocument, UnwritableFolderSendsNoOrder) {
    testing_support::DialogRecorder dialogs;
    // No partner is asked: a sent order would need a partner (and would show its own message).
    EXPECT_FALSE(envoieCourbesStockees(QStringLiteral("/proc/oscilab-test"), "V1", "V2",
                                       PageCourbes{{1.0}, {2.0}}, {}));
    // The single dialog concerns the document DSO.tc3 that could not be written.
    ASSERT_EQ(dialogs.texts().size(), 1);
    EXPECT_TRUE(dialogs.texts().first().contains(QStringLiteral("DSO.tc3")));
}

}  // namespace
