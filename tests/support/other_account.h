#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "platform/clock.h"

// A local-socket peer that runs under another account: a listener that keeps every byte it
// receives, or a client that sends one message. Only the superuser can start a program as
// another account (setpriv to "nobody"); elsewhere `reason()` says why the test is skipped.
class OtherAccount {
  public:
    static constexpr int kUid = 65534;

    OtherAccount() {
        // The other account must reach its socket and its record: a folder open to all.
        ::chmod(QFile::encodeName(dir_.path()).constData(), 0777);
    }
    ~OtherAccount() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }

    static QString reason() {
        if (::geteuid() != 0)
            return QStringLiteral("only the superuser can run as another account");
        if (!QFile::exists(QStringLiteral("/usr/bin/setpriv")))
            return QStringLiteral("setpriv is missing");
        if (!QFile::exists(QStringLiteral("/usr/bin/python3")))
            return QStringLiteral("/usr/bin/python3 is missing");
        return {};
    }

    // A folder both accounts can use.
    QString shared(const QString& name) const { return dir_.filePath(name); }

    // Listens on `socketPath` (open to everyone) and records what arrives.
    bool listen(const QString& socketPath) {
        return start(
                   {QStringLiteral("import os,socket,sys\n"
                                   "s=socket.socket(socket.AF_UNIX)\n"
                                   "s.bind(sys.argv[1]); os.chmod(sys.argv[1],0o777); s.listen(8)\n"
                                   "open(sys.argv[2],'wb').close()\n"
                                   "while True:\n"
                                   "  c,_=s.accept()\n"
                                   "  while True:\n"
                                   "    d=c.recv(4096)\n"
                                   "    if not d: break\n"
                                   "    open(sys.argv[2],'ab').write(d)\n"
                                   "  c.close()\n"),
                    socketPath, record()}) &&
               waitForFile(record());
    }

    // Connects to `socketPath` and sends `message` followed by a zero byte.
    bool send(const QString& socketPath, const QByteArray& message) {
        if (!start({QStringLiteral("import socket,sys\n"
                                   "s=socket.socket(socket.AF_UNIX); s.connect(sys.argv[1])\n"
                                   "s.sendall(sys.argv[2].encode()+b'\\0'); s.close()\n"),
                    socketPath, QString::fromLatin1(message)}))
            return false;
        return process_.waitForFinished(10000) && process_.exitCode() == 0;
    }

    // What the listener received so far.
    QByteArray received() const {
        QFile f(record());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no record>");
    }

    uid_t ownerOf(const QString& path) const {
        struct stat st {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_uid : uid_t(-1);
    }

  private:
    QString record() const { return dir_.filePath(QStringLiteral("received.bin")); }

    bool start(const QStringList& pythonArguments) {
        QStringList args = {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                            QStringLiteral("--clear-groups"), QStringLiteral("/usr/bin/python3"),
                            QStringLiteral("-c")};
        args << pythonArguments;
        process_.start(QStringLiteral("/usr/bin/setpriv"), args);
        return process_.waitForStarted(10000);
    }

    static bool waitForFile(const QString& path) {
        // About ten seconds of real time at most, events running meanwhile.
        for (int i = 0; i < 10000 && !QFile::exists(path); ++i) platform::pauseResponsive(1000);
        return QFile::exists(path);
    }

    QTemporaryDir dir_;
    QProcess process_;
};
