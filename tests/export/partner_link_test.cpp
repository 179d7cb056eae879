/*
 * Tests the link to the partner program. macroTracella and texteClipboard build the order and the
 * clipboard text, and cheminTracella finds the partner's path in the settings store.
 * TFormDDE::Execute puts the table on the clipboard, or names a file, and sends the order over the
 * local channel, starting the partner when it does not answer. Each test gets its own channels and
 * output folder from PartnerEnvironment, where the partner writes the orders it received to
 * orders.txt and each clipboard it read to clip-N.txt.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGuiApplication>

#include "export/document_tc3.h"
#include "export/form_dde.h"
#include "partner_fixture.h"
#include "platform/clipboard.h"
#include "platform/settings_store.h"
#include "support/test_main.h"

namespace {

// A transfer text with a Greek byte from codeGrec (0x85, φ) and a Latin-1 one (é).
const QList<QByteArray> kLignes = {
    QByteArrayLiteral("/opt/oscilab/oscilab"), QByteArrayLiteral("Acquisition par DSO"),
    QByteArrayLiteral("essai \xE9t\xE9"), QByteArrayLiteral("t\tV1\t\x85"),
    QByteArrayLiteral("0\t1.5\t2")};
// kLignes joined with CRLF, as the partner must write the clipboard it received.
const QByteArray kTexte =
    "/opt/oscilab/oscilab\r\nAcquisition par DSO\r\nessai "
    "\xE9t\xE9\r\nt\tV1\t\x85\r\n0\t1.5\t2\r\n";

// Only under X11 does the clipboard cross to the partner process, so checks of clip-N.txt run
// there alone.
bool crossProcessClipboard() {
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

class PartnerLink : public ::testing::Test {
  protected:
    void installPartnerPath(const QString& path) {
        // This store is the one cheminTracella prefers, as PathOfThePartnerFromTheSettingsStore
        // shows.
        platform::SettingsStore(QStringLiteral("Tracella/Tracella"))
            .write(QString(), QStringLiteral("Path"), path);
    }
    void startPartner() {
        partner.start(QStringLiteral(PARTNER_EXECUTABLE), {});
        ASSERT_TRUE(partner.waitForStarted());
        // Waits until the partner's channel answers, so that no order is sent before it listens.
        ASSERT_TRUE(PartnerEnvironment::waitFor(
            [&] { return platform::serverAnswers(env.partnerChannel); }));
    }
    void TearDown() override {
        platform::LocalMessageClient client;
        if (client.open(env.partnerChannel)) client.send("QUIT");
        // The partner is asked to quit first and is killed only if it has not ended within 10 s.
        if (partner.state() != QProcess::NotRunning && !partner.waitForFinished(10000))
            partner.kill();
    }
    bool ordersHold(const QByteArray& order) {
        return PartnerEnvironment::waitFor(
            [&] { return env.read(QStringLiteral("orders.txt")).split('\n').contains(order); });
    }

    PartnerEnvironment env;
    QProcess partner;
};

TEST(PartnerMacros, OrderTexts) {
    EXPECT_EQ(macroTracella(eAdd, {}), QByteArray("CLIP|ADD"));
    EXPECT_EQ(macroTracella(eLoad, {}), QByteArray("CLIP|LOAD"));
    EXPECT_EQ(macroTracella(ePlus, {}), QByteArray("CLIP|PLUS"));
    EXPECT_EQ(macroTracella(eFileLoad, QStringLiteral("/home/élève/Tracella/DSO.tc3")),
              QByteArray("FILE|LOAD(/home/\xE9l\xE8ve/Tracella/DSO.tc3)"));
    // A value outside the known orders gives no macro.
    EXPECT_TRUE(macroTracella(static_cast<Tenvoi>(7), {}).isEmpty());
    // Each byte travels as the character the code page gives it.
    EXPECT_EQ(texteClipboard({QByteArrayLiteral("\x85\xB5"), QByteArray()}),
              QStringLiteral("…µ\r\n\r\n"));
}

TEST(PartnerMacros, PathOfThePartnerFromTheSettingsStore) {
    PartnerEnvironment env;
    // With nothing stored, the bare program name is used. A path under "Tracella" is used next,
    // and one under "Tracella/Tracella" overrides it.
    EXPECT_EQ(cheminTracella(), QStringLiteral("tracella"));
    platform::SettingsStore(QStringLiteral("Tracella")).write({}, QStringLiteral("Path"), "/b/tr");
    EXPECT_EQ(cheminTracella(), QStringLiteral("/b/tr"));
    platform::SettingsStore(QStringLiteral("Tracella/Tracella"))
        .write({}, QStringLiteral("Path"), "/a/tr");
    EXPECT_EQ(cheminTracella(), QStringLiteral("/a/tr"));
    EXPECT_EQ(TFormDDE().ServiceApplication, QStringLiteral("/a/tr"));
}

TEST_F(PartnerLink, RunningPartnerGetsTheTextAndTheOrder) {
    // A path that cannot start, so the order can only reach the already running partner.
    installPartnerPath(QStringLiteral("/nonexistent/tracella"));  // never started
    startPartner();
    TFormDDE link;
    EXPECT_TRUE(link.Execute(eLoad, kLignes, QString()));
    ASSERT_TRUE(ordersHold("CLIP|LOAD"));
    EXPECT_EQ(platform::clipboardText(), texteClipboard(kLignes));
    if (crossProcessClipboard()) {
        EXPECT_EQ(env.read(QStringLiteral("clip-1.txt")), kTexte);
    }

    // Each order writes the next clip-N.txt.
    link.Execute(eAdd, {QByteArrayLiteral("page 2")}, QString());
    ASSERT_TRUE(ordersHold("CLIP|ADD"));
    if (crossProcessClipboard()) {
        EXPECT_EQ(env.read(QStringLiteral("clip-2.txt")), "page 2\r\n");
    }
}

TEST_F(PartnerLink, PartnerNotRunningIsStartedThenServed) {
    // Real waits: the started partner needs real time to open its channel.
    testing_support::TimeScaleGuard scale(1.0);
    // This time the path is the real partner, which Execute must start itself.
    installPartnerPath(QStringLiteral(PARTNER_EXECUTABLE));
    TFormDDE link;
    link.Execute(ePlus, kLignes, QString());
    ASSERT_TRUE(ordersHold("CLIP|PLUS"));
    if (crossProcessClipboard()) {
        EXPECT_EQ(env.read(QStringLiteral("clip-1.txt")), kTexte);
    }
}

TEST_F(PartnerLink, PartnerNotInstalledSaysSoAndTheClipboardKeepsTheData) {
    installPartnerPath(env.dir.filePath(QStringLiteral("absent/tracella")));
    testing_support::DialogRecorder dialogs;
    TFormDDE link;
    // Starting the partner fails, so Execute returns false after one dialog.
    EXPECT_FALSE(link.Execute(eLoad, kLignes, QString()));
    ASSERT_EQ(dialogs.texts().size(), 1);
    // What happened, where the data are, and where the partner's path is set.
    const QStringList lignes = dialogs.texts().first().split(QLatin1Char('\n'));
    ASSERT_EQ(lignes.size(), 3);
    EXPECT_EQ(lignes[0], QStringLiteral("Impossible de lancer Tracella"));
    EXPECT_EQ(lignes[1], QStringLiteral("Le tableau est dans le presse-papiers : il peut être "
                                        "collé dans un tableur."));
    EXPECT_TRUE(lignes[2].contains(env.dir.filePath(QStringLiteral("absent/tracella"))));
    EXPECT_TRUE(
        lignes[2].contains(env.dir.filePath(QStringLiteral("settings/Tracella/Tracella.conf"))));
    EXPECT_EQ(platform::clipboardText(), texteClipboard(kLignes));

    // A document handed over as a file is named instead of the clipboard.
    EXPECT_TRUE(
        messageTracellaAbsent(eFileLoad, QStringLiteral("/d/DSO.tc3"), QString())
            .contains(QStringLiteral("Le document est enregistré dans le fichier /d/DSO.tc3.")));
}

TEST_F(PartnerLink, FileLoadNamesTheFileAndLeavesTheClipboard) {
    startPartner();
    // Clipboard content that a file order must not replace.
    platform::setClipboardText(QStringLiteral("déjà là"));
    const QString path = env.dir.filePath(QStringLiteral("données/DSO.tc3"));
    TFormDDE link;
    link.Execute(eFileLoad, kLignes, path);
    // The order carries the file path, non-ASCII folder included, and no clipboard copy is made.
    ASSERT_TRUE(ordersHold(macroTracella(eFileLoad, path)));
    EXPECT_EQ(platform::clipboardText(), QStringLiteral("déjà là"));
    EXPECT_FALSE(QFile::exists(QDir(env.output()).filePath(QStringLiteral("clip-1.txt"))));
}

TEST_F(PartnerLink, StoredCurvesDocumentIsWrittenThenOpenedByThePartner) {
    startPartner();
    TFormDDE link;  // the link of the run
    const PageCourbes courante{{0.5, 1.5e-5}, {-1, 2.5e7}};
    // The document is written as DSO.tc3 in the folder, then opened by the partner through a
    // FILE|LOAD order.
    ASSERT_TRUE(envoieCourbesStockees(env.dir.path(), "V1", "V2", courante, {courante}));
    const QString path = QDir(env.dir.path()).filePath(QStringLiteral("DSO.tc3"));
    ASSERT_TRUE(ordersHold(macroTracella(eFileLoad, path)));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The program path in the document is the running test's own executable.
    EXPECT_EQ(file.readAll(), documentCourbes("V1", "V2", QCoreApplication::applicationFilePath(),
                                              courante, {courante}));
}

TEST_F(PartnerLink, OneLineMacroBringsTheProgramForward) {
    int focus = 0;
    // The callback counts each time the link brings the program forward.
    TFormDDE link([&focus] { ++focus; });
    ASSERT_TRUE(link.serveurActif());
    struct Case {
        QString macro;
        int expected;  // the opening of the conversation counts too
    };
    // The conversation opening brings the program forward once, "[Active]" once more, and a
    // two-line macro adds nothing.
    const Case cases[] = {{QStringLiteral("[Active]"), 2}, {QStringLiteral("ligne 1\nligne 2"), 1}};
    for (const Case& c : cases) {
        focus = 0;
        QProcess sender;
        // The partner executable run with --macro sends one macro to this link's server and exits.
        sender.start(QStringLiteral(PARTNER_EXECUTABLE), {QStringLiteral("--macro"), c.macro});
        ASSERT_TRUE(sender.waitForStarted());
        ASSERT_TRUE(
            PartnerEnvironment::waitFor([&] { return sender.state() == QProcess::NotRunning; }));
        EXPECT_EQ(sender.exitCode(), 0);
        PartnerEnvironment::waitFor([&] { return focus >= c.expected; });
        // Waits a little longer so that an extra, unwanted call would be counted.
        platform::pauseResponsive(50);  // nothing more arrives
        EXPECT_EQ(focus, c.expected) << c.macro.toStdString();
    }
}

}  // namespace
