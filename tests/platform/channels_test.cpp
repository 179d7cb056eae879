#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QUuid>

#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/local_channel.h"
#include "platform/settings_store.h"

namespace {

QString uniqueName() {
    return QStringLiteral("oscilab-platform-") + QUuid::createUuid().toString(QUuid::Id128);
}

template <typename Condition>
bool waitFor(Condition condition) {
    for (int i = 0; i < 10000 && !condition(); ++i) platform::pauseResponsive(1000);
    return condition();
}

TEST(CodePage, EveryByteMakesTheRoundTripAndUnknownCharactersBecomeQuestionMarks) {
    QByteArray all;
    for (int b = 0; b < 256; ++b) all.append(static_cast<char>(b));
    EXPECT_EQ(platform::toCodePage(platform::fromCodePage(all)), all);
    EXPECT_EQ(platform::fromCodePage("\x80\x85\x9C\xB5\xE9"), QStringLiteral("€…œµé"));
    EXPECT_EQ(platform::toCodePage(QStringLiteral("€ é φ Ω")), QByteArray("\x80 \xE9 ? ?"));
}

TEST(LocalChannel, MessagesArriveWholeWhateverTheirCutting) {
    const QString name = uniqueName();
    platform::LocalMessageServer server;
    ASSERT_TRUE(server.listen(name));
    QList<QByteArray> received;
    int opened = 0;
    QObject::connect(&server, &platform::LocalMessageServer::messageReceived,
                     [&](const QByteArray& m) { received.append(m); });
    QObject::connect(&server, &platform::LocalMessageServer::opened, [&] { ++opened; });

    // Two messages in one write, then one in two pieces, over a raw socket.
    QLocalSocket raw;
    raw.connectToServer(name);
    ASSERT_TRUE(raw.waitForConnected(1000));
    raw.write(QByteArray("CLIP|LOAD\0CLIP|ADD\0FILE|LO", 26));
    raw.flush();
    ASSERT_TRUE(waitFor([&] { return received.size() == 2; }));
    raw.write(QByteArray("AD(/tmp/a b.tc3)\0", 17));
    raw.flush();
    ASSERT_TRUE(waitFor([&] { return received.size() == 3; }));
    EXPECT_EQ(received, (QList<QByteArray>{"CLIP|LOAD", "CLIP|ADD", "FILE|LOAD(/tmp/a b.tc3)"}));

    platform::LocalMessageClient client;
    ASSERT_TRUE(client.open(name));
    EXPECT_TRUE(client.send("[Active]"));
    client.close();
    ASSERT_TRUE(waitFor([&] { return received.size() == 4; }));
    EXPECT_EQ(received.last(), QByteArray("[Active]"));
    EXPECT_EQ(opened, 2);
}

TEST(LocalChannel, NameLeftBehindIsTakenOverButNotALiveOne) {
    const QString name = uniqueName();
    platform::LocalMessageServer first;
    ASSERT_TRUE(first.listen(name));
    platform::LocalMessageServer second;
    EXPECT_FALSE(second.listen(name));  // someone answers there
    EXPECT_TRUE(platform::serverAnswers(name));

    // A socket file with nobody behind it, as a program that was killed leaves it.
    const QString stale = uniqueName();
    const QString path = QDir(QDir::tempPath()).filePath(stale);
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    EXPECT_FALSE(platform::serverAnswers(stale));
    platform::LocalMessageServer taker;
    EXPECT_TRUE(taker.listen(stale));
    EXPECT_TRUE(platform::serverAnswers(stale));

    platform::LocalMessageClient nobody;
    EXPECT_FALSE(nobody.open(uniqueName()));
    EXPECT_FALSE(nobody.send("x"));
}

TEST(LocalChannel, EnvironmentOverridesTheName) {
    qputenv("OSCILAB_TEST_CHANNEL", "mine");
    EXPECT_EQ(platform::channelName(QStringLiteral("Base"), "OSCILAB_TEST_CHANNEL"),
              QStringLiteral("mine"));
    qunsetenv("OSCILAB_TEST_CHANNEL");
    EXPECT_TRUE(platform::channelName(QStringLiteral("Base"), "OSCILAB_TEST_CHANNEL")
                    .startsWith(QStringLiteral("Base-")));
}

TEST(SettingsStore, KeysAreFilesUnderTheRootAndBadValuesGiveDefaults) {
    QTemporaryDir dir;
    qputenv("OSCILAB_SETTINGS_DIR", dir.path().toUtf8());
    platform::SettingsStore store(QStringLiteral("Tracella/Tracella"));
    EXPECT_EQ(store.fileName(), dir.filePath(QStringLiteral("Tracella/Tracella.conf")));
    EXPECT_EQ(store.readInt("CSV", "Separe", 7), 7);
    EXPECT_TRUE(store.write("CSV", "Separe", 1));
    EXPECT_TRUE(store.write("CSV", "Bad", QStringLiteral("x1")));
    EXPECT_TRUE(store.write({}, "Path", QStringLiteral("/opt/tracella/tracella")));
    const platform::SettingsStore again(QStringLiteral("Tracella/Tracella"));
    EXPECT_EQ(again.readInt("CSV", "Separe", 7), 1);
    EXPECT_EQ(again.readInt("CSV", "Bad", 7), 7);
    EXPECT_TRUE(again.readBool("CSV", "Bad", true));
    EXPECT_EQ(again.readString({}, "Path"), QStringLiteral("/opt/tracella/tracella"));
    // Another key is another file.
    EXPECT_TRUE(
        platform::SettingsStore(QStringLiteral("Tracella")).readString({}, "Path").isEmpty());
    qunsetenv("OSCILAB_SETTINGS_DIR");
}

}  // namespace
