#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>

#include "platform/clock.h"
#include "platform/local_channel.h"

// Channels, settings store and partner output of a test's own, so that parallel tests and a
// running program never meet.
class PartnerEnvironment {
  public:
    PartnerEnvironment() {
        const QString id = QUuid::createUuid().toString(QUuid::Id128).left(12);
        partnerChannel = QStringLiteral("partner-test-") + id;
        serverChannel = QStringLiteral("server-test-") + id;
        qputenv("OSCILAB_PARTNER_CHANNEL", partnerChannel.toUtf8());
        qputenv("OSCILAB_SERVER_CHANNEL", serverChannel.toUtf8());
        qputenv("OSCILAB_SETTINGS_DIR", dir.filePath(QStringLiteral("settings")).toUtf8());
        qputenv("OSCILAB_PARTNER_OUTPUT", output().toUtf8());
        // A partner that a test leaves behind ends by itself.
        qputenv("OSCILAB_PARTNER_LIFETIME_MS", "60000");
    }
    ~PartnerEnvironment() {
        // Ends a partner started for this test, whoever started it.
        platform::LocalMessageClient client;
        if (client.open(partnerChannel)) client.send("QUIT");
        for (const char* name :
             {"OSCILAB_PARTNER_CHANNEL", "OSCILAB_SERVER_CHANNEL", "OSCILAB_SETTINGS_DIR",
              "OSCILAB_PARTNER_OUTPUT", "OSCILAB_PARTNER_LIFETIME_MS"})
            qunsetenv(name);
    }

    QString output() const { return dir.filePath(QStringLiteral("partner")); }
    QByteArray read(const QString& file) const {
        QFile f(QDir(output()).filePath(file));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Waits (at most about 15 s of real time) until the condition holds, letting events run.
    template <typename Condition>
    static bool waitFor(Condition condition) {
        const qint64 oneMs = qMax<qint64>(1, static_cast<qint64>(1.0 / platform::timeScale()));
        for (int i = 0; i < 15000 && !condition(); ++i) platform::pauseResponsive(oneMs);
        return condition();
    }

    QTemporaryDir dir;
    QString partnerChannel;
    QString serverChannel;
};
