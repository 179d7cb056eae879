// Export files are never written over in place, whatever goes wrong; and the save dialog
// gives a name with its extension.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <cerrno>
#include <cstring>

#include "export/csv_file.h"
#include "export/csv_save_dialog.h"
#include "export/export_file.h"
#include "platform/french.h"
#include "support/test_main.h"

namespace {

// The account that the guard below switches to, and the owner the first test gives the old file
// when it runs as the superuser.
constexpr uid_t kAutreCompte = 65534;  // "nobody"

// Reads the whole file back; a file that cannot be opened gives the marker text rather than an
// empty array, so comparing it with expected content fails instead of passing by chance.
QByteArray contenu(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<illisible>");
}

// Succeeds only when the file opens and every byte is written, so a short write counts as a
// failure when seeding the old file.
bool ecrit(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The rest of the block runs with another account's file permissions (the superuser ignores
// permission bits); an ordinary account keeps its own.
class CompteOrdinaire {
  public:
    // Only the superuser switches; bascule_ stays false if seteuid fails, and then nothing is
    // undone later.
    CompteOrdinaire() {
        if (::geteuid() == 0) bascule_ = ::seteuid(kAutreCompte) == 0;
    }
    // Gives effective uid 0 back only when the constructor switched; the result of seteuid is
    // ignored.
    ~CompteOrdinaire() {
        if (bascule_) (void)::seteuid(0);
    }
    // Copying is removed so each switch is undone by exactly one destructor.
    CompteOrdinaire(const CompteOrdinaire&) = delete;
    CompteOrdinaire& operator=(const CompteOrdinaire&) = delete;

  private:
    bool bascule_ = false;
};

// The folder is 0555 and the file 0666, so overwriting in place would work but no file can be
// created beside it; the export must refuse rather than fall back to writing over the old file.
TEST(ExportFile, AFolderWhereNoFileCanBeMadeKeepsTheWritableOldFileWhole) {
    QTemporaryDir temp;
    const QString dossier = temp.filePath(QStringLiteral("lecture-seule"));
    ASSERT_TRUE(QDir().mkdir(dossier));
    const QString path = QDir(dossier).filePath(QStringLiteral("mesures.csv"));
    const QByteArray ancien = "ancien contenu\n0.001,1.25\n";
    ASSERT_TRUE(ecrit(path, ancien));
    // The old file can be written; the folder takes no new file.
    ASSERT_EQ(::chmod(QFile::encodeName(temp.path()).constData(), 0755), 0);
    // 0555 lets the folder be entered and listed but not take new entries.
    ASSERT_EQ(::chmod(QFile::encodeName(dossier).constData(), 0555), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0666), 0);
    // As the superuser, the old file is handed to the account the guard switches to.
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(QFile::encodeName(path).constData(), kAutreCompte, kAutreCompte), 0);
    }

    // The test expects exactly one message to be recorded while this object lives.
    testing_support::DialogRecorder boites;
    {
        CompteOrdinaire compte;
        // Proves the file itself is writable, so the failure can only come from the folder.
        ASSERT_EQ(::access(QFile::encodeName(path).constData(), W_OK), 0);
        // The new content is 10 bytes repeated 1000 times, 10000 bytes in all.
        EXPECT_FALSE(ecritFichierExport(path, QByteArray("nouveau,2\n").repeated(1000)));
    }
    ::chmod(QFile::encodeName(dossier).constData(), 0755);
    EXPECT_EQ(contenu(path), ancien);
    // Hidden entries are listed too, so a leftover hidden temporary file would fail this check.
    EXPECT_EQ(QDir(dossier).entryList(QDir::Files | QDir::Hidden), QStringList{"mesures.csv"});
    ASSERT_EQ(boites.texts().size(), 1);
    EXPECT_EQ(boites.texts()[0],
              QStringLiteral("Erreur d'entrée/sortie : le fichier %1 n'a pas pu être écrit.\n"
                             "Aucun fichier ne peut être créé dans le dossier %2 : l'accès est "
                             "refusé. L'ancien fichier est intact.")
                  .arg(path, dossier));
}

TEST(ExportFile, AFullDiskKeepsTheOldFileByteForByte) {
    if (::geteuid() != 0) GTEST_SKIP() << "making a small disk needs the superuser (mount)";
    QTemporaryDir temp;
    const QString point = temp.filePath(QStringLiteral("disque"));
    ASSERT_TRUE(QDir().mkdir(point));
    // A 64 KiB tmpfs gives a disk that a write can fill.
    if (::mount("tmpfs", QFile::encodeName(point).constData(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "a small tmpfs cannot be mounted here: " << std::strerror(errno);
    // Unmounts when the scope ends, even when an assertion returns early.
    struct Demonte {
        QByteArray point;
        ~Demonte() { ::umount(point.constData()); }
    } demonte{QFile::encodeName(point)};
    const QString path = QDir(point).filePath(QStringLiteral("mesures.csv"));
    QByteArray ancien;
    // The old file is 16890 bytes: 6890 digits for 0 to 1999 plus 5 bytes for ",0.5\n" on each of
    // the 2000 lines. It fits on the 65536-byte disk.
    for (int i = 0; i < 2000; ++i) ancien += QByteArray::number(i) + ",0.5\n";
    ASSERT_TRUE(ecrit(path, ancien));
    {
        testing_support::DialogRecorder boites;
        // Ten copies make 168900 bytes, which cannot fit, so the write must fail.
        EXPECT_FALSE(ecritFichierExport(path, ancien.repeated(10)));
        ASSERT_EQ(boites.texts().size(), 1);
        EXPECT_TRUE(boites.texts()[0].endsWith(
            QStringLiteral("\nLe disque est plein. L'ancien fichier est intact.")))
            << boites.texts()[0].toStdString();
    }
    EXPECT_EQ(contenu(path), ancien);
    EXPECT_EQ(QDir(point).entryList(QDir::Files | QDir::Hidden), QStringList{"mesures.csv"});
    // Room enough: replaced, with the old file's permissions.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    EXPECT_TRUE(ecritFichierExport(path, "0.001,1.25\n"));
    EXPECT_EQ(contenu(path), QByteArray("0.001,1.25\n"));
    struct stat etat {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &etat), 0);
    // The mask keeps the permission and special bits and drops the file type bits.
    EXPECT_EQ(etat.st_mode & 07777, 0640u);
}

TEST(CsvSaveDialog, ANameTypedWithoutExtensionGetsCsv) {
    // The translations make the expected dialog title the French one.
    ASSERT_TRUE(platform::installFrenchTranslations());
    QTemporaryDir temp;
    const struct {
        const char* tape;
        const char* attendu;
    } cas[] = {{"essai", "essai.csv"}, {"essai.csv", "essai.csv"}, {"essai.txt", "essai.txt"}};
    for (const auto& c : cas) {
        QString titre;
        // This is queued before the call, so it runs inside the dialog's event loop while the
        // dialog is the active modal widget; it types a name and accepts.
        QTimer::singleShot(0, [&] {
            auto* dialogue = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialogue, nullptr);
            titre = dialogue->windowTitle();
            dialogue->selectFile(QString::fromUtf8(c.tape));
            static_cast<QDialog*>(dialogue)->accept();
        });
        // The result is a full path in the starting folder. A name without an extension gets .csv,
        // and another extension is kept.
        EXPECT_EQ(demandeFichierCsv(nullptr, temp.path()),
                  QDir(temp.path()).filePath(QString::fromUtf8(c.attendu)));
        EXPECT_EQ(titre, QStringLiteral("Enregistrer"));
    }
    // The same rule for a name given without the dialog, with the extension of each window.
    EXPECT_EQ(nomFichierCSV(QStringLiteral("/tp.d/essai"), QStringLiteral("csv")),
              QStringLiteral("/tp.d/essai.csv"));
    // An extension that differs only in case counts as present and is left alone. In the case
    // above, a dot that appears only in the folder name (/tp.d) still gets .csv added.
    EXPECT_EQ(nomFichierCSV(QStringLiteral("/tp/essai.CSV"), QStringLiteral("csv")),
              QStringLiteral("/tp/essai.CSV"));
}

}  // namespace
