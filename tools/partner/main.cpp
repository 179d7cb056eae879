// The partner stand-in.
//   partner                    answers on the partner's channel until it receives "QUIT"
//                              (or the time of OSCILAB_PARTNER_LIFETIME_MS has passed)
//   partner --macro <text>     sends <text> as a macro on Oscilab's own channel and ends;
//                              exit code 0 when it was sent
// The channels follow OSCILAB_PARTNER_CHANNEL and OSCILAB_SERVER_CHANNEL as Oscilab's do; what
// it receives goes to the folder OSCILAB_PARTNER_OUTPUT (the current folder by default).
#include <QGuiApplication>
#include <QStringList>
#include <QTimer>

#include "partner_recorder.h"
#include "platform/local_channel.h"

int main(int argc, char* argv[]) {
    QGuiApplication application(argc, argv);
    const QStringList args = QGuiApplication::arguments();

    const qsizetype macroAt = args.indexOf(QStringLiteral("--macro"));
    if (macroAt >= 0) {
        if (macroAt + 1 >= args.size()) return 2;
        const QString channel =
            platform::channelName(QStringLiteral("oscilab-ServeurDDE"), "OSCILAB_SERVER_CHANNEL");
        platform::LocalMessageClient client;
        if (!client.open(channel)) return 1;
        const bool sent = client.send(args.at(macroAt + 1).toLocal8Bit());
        client.close();
        return sent ? 0 : 1;
    }

    platform::LocalMessageServer server;
    const QString channel =
        platform::channelName(QStringLiteral("Tracella-ServeurDDE"), "OSCILAB_PARTNER_CHANNEL");
    // A second start while one already answers has nothing to do.
    if (!server.listen(channel)) return 0;

    QString folder = qEnvironmentVariable("OSCILAB_PARTNER_OUTPUT");
    if (folder.isEmpty()) folder = QStringLiteral(".");
    PartnerRecorder recorder(folder);
    QObject::connect(&server, &platform::LocalMessageServer::opened, &recorder,
                     &PartnerRecorder::conversationOpened);
    QObject::connect(&server, &platform::LocalMessageServer::messageReceived, &recorder,
                     [&](const QByteArray& macro) {
                         if (!recorder.order(macro)) QGuiApplication::quit();
                     });

    bool ok = false;
    const int lifetime = qEnvironmentVariableIntValue("OSCILAB_PARTNER_LIFETIME_MS", &ok);
    if (ok && lifetime > 0) QTimer::singleShot(lifetime, &application, &QGuiApplication::quit);
    return QGuiApplication::exec();
}
