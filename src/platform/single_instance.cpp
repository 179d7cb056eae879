/*
 * Lets a second start reach the first over a local channel: it connects, sends the single word
 * kActivate and closes, while the first, once listening, turns that exact message into
 * activationRequested and ignores any other.
 */
#include "platform/single_instance.h"

namespace platform {
namespace {

const QByteArray kActivate = QByteArrayLiteral("ACTIVATE");

}  // namespace

QString SingleInstance::defaultChannel() {
    return channelName(QStringLiteral("Oscilab"), "OSCILAB_INSTANCE_CHANNEL");
}

SingleInstance::SingleInstance(const QString& channel, QObject* parent)
    : QObject(parent), channel_(channel) {
    connect(&server_, &LocalMessageServer::messageReceived, this, [this](const QByteArray& m) {
        if (m == kActivate) emit activationRequested();
    });
}

bool SingleInstance::activateRunningInstance() {
    LocalMessageClient client;
    if (!client.open(channel_)) return false;
    const bool sent = client.send(kActivate);
    client.close();
    return sent;
}

bool SingleInstance::listen() {
    return server_.listen(channel_);
}

}  // namespace platform
