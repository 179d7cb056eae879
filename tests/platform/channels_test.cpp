/*
 * Tests the platform layer's byte code page, its local message channel and its settings store
 * against real sockets, files and environment variables. Each channel test listens on a name from
 * uniqueName, so repeated or parallel runs never meet an old socket. waitFor keeps the event loop
 * running until the server's signals have delivered what was sent. Env saves and restores the
 * variables that decide where channel sockets go. The two tests that need a second account skip
 * themselves whenever OtherAccount::reason returns a non-empty text.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QFileInfo>
#include <cstring>

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QUuid>

#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/local_channel.h"
#include "platform/settings_store.h"
#include "support/other_account.h"

namespace {

// A fresh UUID in its 128-bit form gives each call a new name, and the prefix keeps these sockets
// recognisable in the channel folder.
QString uniqueName() {
    return QStringLiteral("oscilab-platform-") + QUuid::createUuid().toString(QUuid::Id128);
}

// Polls up to 10000 times with a responsive pause of 1000 program milliseconds between checks, so
// queued socket reads are processed in between. It returns the last evaluation, which lets callers
// ASSERT on a timeout.
template <typename Condition>
bool waitFor(Condition condition) {
    for (int i = 0; i < 10000 && !condition(); ++i) platform::pauseResponsive(1000);
    return condition();
}

// Decoding all 256 byte values and encoding them again must return the same bytes, so the mapping
// is one-to-one over the whole byte range.
TEST(CodePage, EveryByteMakesTheRoundTripAndUnknownCharactersBecomeQuestionMarks) {
    QByteArray all;
    for (int b = 0; b < 256; ++b) all.append(static_cast<char>(b));
    EXPECT_EQ(platform::toCodePage(platform::fromCodePage(all)), all);
    EXPECT_EQ(platform::fromCodePage("\x80\x85\x9C\xB5\xE9"), QStringLiteral("€…œµé"));
    // Characters with no byte in the code page come out as '?', one per character, while the
    // spaces pass through unchanged.
    EXPECT_EQ(platform::toCodePage(QStringLiteral("€ é φ Ω")), QByteArray("\x80 \xE9 ? ?"));
}

// The server must split its input on NUL bytes rather than on socket reads: several messages may
// share one write, and one message may span two writes.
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
    raw.connectToServer(platform::channelPath(name));
    ASSERT_TRUE(raw.waitForConnected(1000));
    // The explicit length 26 keeps the embedded NULs: 10 bytes for "CLIP|LOAD\0", 9 for
    // "CLIP|ADD\0" and 7 for the head of a third message, which must wait for its tail.
    raw.write(QByteArray("CLIP|LOAD\0CLIP|ADD\0FILE|LO", 26));
    raw.flush();
    ASSERT_TRUE(waitFor([&] { return received.size() == 2; }));
    // 17 bytes: the 16 characters that finish the third message, then its terminating NUL. The
    // blank inside the path stays part of the message.
    raw.write(QByteArray("AD(/tmp/a b.tc3)\0", 17));
    raw.flush();
    ASSERT_TRUE(waitFor([&] { return received.size() == 3; }));
    EXPECT_EQ(received, (QList<QByteArray>{"CLIP|LOAD", "CLIP|ADD", "FILE|LOAD(/tmp/a b.tc3)"}));

    // The library's own client frames the message itself, and closing right after send must not
    // lose it.
    platform::LocalMessageClient client;
    ASSERT_TRUE(client.open(name));
    EXPECT_TRUE(client.send("[Active]"));
    client.close();
    ASSERT_TRUE(waitFor([&] { return received.size() == 4; }));
    EXPECT_EQ(received.last(), QByteArray("[Active]"));
    // opened counts one per connection: the raw socket, then this client.
    EXPECT_EQ(opened, 2);
}

// listen refuses a name where a server answers, but takes over a socket file that nobody accepts
// on.
TEST(LocalChannel, NameLeftBehindIsTakenOverButNotALiveOne) {
    const QString name = uniqueName();
    platform::LocalMessageServer first;
    ASSERT_TRUE(first.listen(name));
    platform::LocalMessageServer second;
    EXPECT_FALSE(second.listen(name));  // someone answers there
    EXPECT_TRUE(platform::serverAnswers(name));

    // A socket file with nobody behind it, as a program that was killed leaves it.
    const QString stale = uniqueName();
    // The socket is bound and closed without listen, which leaves the file on disk with nothing
    // accepting connections.
    const QByteArray path = QFile::encodeName(platform::channelPath(stale));
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // sun_path must keep room for the terminating zero that the value-initialised address
        // already holds.
        ASSERT_LT(path.size(), static_cast<qsizetype>(sizeof address.sun_path));
        std::memcpy(address.sun_path, path.constData(), path.size());
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ::close(fd);
        ASSERT_TRUE(QFileInfo::exists(QFile::decodeName(path)));
    }
    EXPECT_FALSE(platform::serverAnswers(stale));
    platform::LocalMessageServer taker;
    EXPECT_TRUE(taker.listen(stale));
    EXPECT_TRUE(platform::serverAnswers(stale));

    // open fails on a name with no socket file at all, and send on a client that never opened
    // returns false.
    platform::LocalMessageClient nobody;
    EXPECT_FALSE(nobody.open(uniqueName()));
    EXPECT_FALSE(nobody.send("x"));
}

// channelName takes the named environment variable when it is set. Otherwise it appends the
// numeric uid to the base, so USER has no effect on the result.
TEST(LocalChannel, EnvironmentOverridesTheName) {
    qputenv("OSCILAB_TEST_CHANNEL", "mine");
    EXPECT_EQ(platform::channelName(QStringLiteral("Base"), "OSCILAB_TEST_CHANNEL"),
              QStringLiteral("mine"));
    qunsetenv("OSCILAB_TEST_CHANNEL");
    // The account's number, whatever the login name says (or when it is unset).
    const QString expected = QStringLiteral("Base-%1").arg(::getuid());
    EXPECT_EQ(platform::channelName(QStringLiteral("Base"), "OSCILAB_TEST_CHANNEL"), expected);
    const QByteArray user = qgetenv("USER");
    qunsetenv("USER");
    EXPECT_EQ(platform::channelName(QStringLiteral("Base"), "OSCILAB_TEST_CHANNEL"), expected);
    // USER is put back only when it had a non-empty value.
    if (!user.isEmpty()) qputenv("USER", user);
}

// Sets an environment variable (or unsets it, for a null value) for the life of the object.
class Env {
  public:
    // old_ is read before the variable is changed, so the destructor can restore it. had_
    // separates an unset variable from one set to an empty value, which qgetenv alone cannot tell
    // apart.
    Env(const char* name, const QByteArray& value) : name_(name), old_(qgetenv(name)) {
        had_ = qEnvironmentVariableIsSet(name);
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    // Puts the saved value back, or unsets the variable if it was unset on construction.
    ~Env() {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }
    // Copying is deleted, so no two objects restore the same variable.
    Env(const Env&) = delete;
    Env& operator=(const Env&) = delete;

  private:
    const char* name_;
    QByteArray old_;
    bool had_ = false;
};

// lstat reports a symbolic link's own mode rather than its target's. Only the permission and
// special bits are kept; on failure it returns 07777, which never equals 0700.
mode_t modeOf(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 07777;
}

// privateChannelFolder uses XDG_RUNTIME_DIR while that folder is closed to others; otherwise it
// makes a private folder of its own under TMPDIR.
TEST(LocalChannel, ChannelsLiveInAFolderOnlyThisAccountEnters) {
    QTemporaryDir runtime;  // made with mode 0700
    const QString name = uniqueName();
    {
        Env xdg("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        EXPECT_EQ(platform::privateChannelFolder(), runtime.path());
        EXPECT_EQ(platform::channelPath(name), runtime.filePath(name));
        // An absolute name is taken as the socket path as it stands.
        EXPECT_EQ(platform::channelPath(QStringLiteral("/abs/x")), QStringLiteral("/abs/x"));
        platform::LocalMessageServer server;
        ASSERT_TRUE(server.listen(name));
        EXPECT_TRUE(QFileInfo::exists(runtime.filePath(name)));
        EXPECT_TRUE(platform::serverAnswers(name));
    }

    // A runtime folder others may enter is not used; nor is a folder of the temporary folder
    // that someone else made first under this account's name.
    QTemporaryDir temp;
    ::chmod(QFile::encodeName(temp.path()).constData(), 0755);
    // This is the first folder name the code would pick under TMPDIR. It is created ahead of the
    // code and opened to everyone.
    const QString squatted = temp.filePath(QStringLiteral("oscilab-%1").arg(::getuid()));
    ASSERT_TRUE(QDir().mkdir(squatted));
    ::chmod(QFile::encodeName(squatted).constData(), 0777);
    // When running as root, the folder is also given to another uid, so this account does not own
    // it.
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(QFile::encodeName(squatted).constData(), 65534, 65534), 0);
    }
    ::chmod(QFile::encodeName(runtime.path()).constData(), 0755);
    Env xdg("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    Env tmp("TMPDIR", QFile::encodeName(temp.path()));
    const QString folder = platform::privateChannelFolder();
    // The squatted name is passed over and the suffix -1 is tried next; the folder made there is
    // closed to everyone else.
    EXPECT_EQ(folder, squatted + QStringLiteral("-1"));
    EXPECT_EQ(modeOf(folder), 0700u);
    // Looking again, even with XDG_RUNTIME_DIR unset, finds the same folder, so separate starts
    // agree on one path.
    EXPECT_EQ(platform::privateChannelFolder(), folder);  // every start finds the same one
    Env noXdg("XDG_RUNTIME_DIR", QByteArray());
    EXPECT_EQ(platform::privateChannelFolder(), folder);

    platform::LocalMessageServer server;
    ASSERT_TRUE(server.listen(name));
    EXPECT_TRUE(QFileInfo::exists(QDir(folder).filePath(name)));
    EXPECT_FALSE(QFileInfo::exists(QDir(squatted).filePath(name)));
}

// A listener owned by another account counts as absent: serverAnswers is false, open fails, and
// nothing is delivered.
TEST(LocalChannel, AnotherAccountsListenerIsNeverSpokenTo) {
    if (const QString why = OtherAccount::reason(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    OtherAccount other;
    const QString path = other.shared(QStringLiteral("Tracella-ServeurDDE"));
    ASSERT_TRUE(other.listen(path));
    // The checks below only mean something once the socket is confirmed to belong to the other
    // account.
    ASSERT_EQ(other.ownerOf(path), static_cast<uid_t>(OtherAccount::kUid));

    EXPECT_FALSE(platform::serverAnswers(path));
    platform::LocalMessageClient client;
    EXPECT_FALSE(client.open(path));
    EXPECT_FALSE(client.send("CLIP|LOAD"));
    // The pause gives any stray delivery time to arrive before checking that the other side
    // received nothing.
    platform::pauseResponsive(100);
    EXPECT_EQ(other.received(), QByteArray());

    // Its socket is no live server of this account: a server of ours takes the name over.
    platform::LocalMessageServer server;
    // Because the other account's socket is not a live server of ours, listen takes its path over.
    EXPECT_TRUE(server.listen(path));
    EXPECT_TRUE(platform::serverAnswers(path));
}

// The server drops connections from other accounts before it emits opened, even through a socket
// file with mode 0777.
TEST(LocalChannel, AnotherAccountsClientIsNotHeard) {
    if (const QString why = OtherAccount::reason(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    OtherAccount other;
    const QString path = other.shared(QStringLiteral("Oscilab"));
    platform::LocalMessageServer server;
    ASSERT_TRUE(server.listen(path));
    // Even through a socket file open to everyone.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0777), 0);
    int opened = 0;
    QList<QByteArray> received;
    QObject::connect(&server, &platform::LocalMessageServer::opened, [&] { ++opened; });
    QObject::connect(&server, &platform::LocalMessageServer::messageReceived,
                     [&](const QByteArray& m) { received << m; });
    // The other side's send succeeds at the socket level; it is the server that ignores what
    // arrives.
    EXPECT_TRUE(other.send(path, "ACTIVATE"));
    platform::pauseResponsive(200);
    EXPECT_EQ(opened, 0);
    EXPECT_TRUE(received.isEmpty());

    // This account's own client is heard.
    platform::LocalMessageClient client;
    ASSERT_TRUE(client.open(path));
    ASSERT_TRUE(client.send("ACTIVATE"));
    EXPECT_TRUE(waitFor([&] { return received.size() == 1; }));
    EXPECT_EQ(opened, 1);
}

// Each key becomes a .conf file under the folder named by OSCILAB_SETTINGS_DIR, and a fresh store
// on the same key reads what an earlier one wrote.
TEST(SettingsStore, KeysAreFilesUnderTheRootAndBadValuesGiveDefaults) {
    QTemporaryDir dir;
    qputenv("OSCILAB_SETTINGS_DIR", dir.path().toUtf8());
    platform::SettingsStore store(QStringLiteral("Tracella/Tracella"));
    EXPECT_EQ(store.fileName(), dir.filePath(QStringLiteral("Tracella/Tracella.conf")));
    // A key that was never written gives the default.
    EXPECT_EQ(store.readInt("CSV", "Separe", 7), 7);
    EXPECT_TRUE(store.write("CSV", "Separe", 1));
    EXPECT_TRUE(store.write("CSV", "Bad", QStringLiteral("x1")));
    // An empty group is accepted and reads back through the same empty group.
    EXPECT_TRUE(store.write({}, "Path", QStringLiteral("/opt/tracella/tracella")));
    const platform::SettingsStore again(QStringLiteral("Tracella/Tracella"));
    EXPECT_EQ(again.readInt("CSV", "Separe", 7), 1);
    // A stored value that does not read as a number gives the default, and readBool likewise
    // returns its default for it.
    EXPECT_EQ(again.readInt("CSV", "Bad", 7), 7);
    EXPECT_TRUE(again.readBool("CSV", "Bad", true));
    EXPECT_EQ(again.readString({}, "Path"), QStringLiteral("/opt/tracella/tracella"));
    // Another key is another file.
    EXPECT_TRUE(
        platform::SettingsStore(QStringLiteral("Tracella")).readString({}, "Path").isEmpty());
    qunsetenv("OSCILAB_SETTINGS_DIR");
}

}  // namespace
