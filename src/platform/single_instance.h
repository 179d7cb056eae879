#pragma once

#include <QObject>
#include <QString>

#include "platform/local_channel.h"

// One running program per user. The first start answers on a named local channel; a second
// start finds it there, asks it to come forward and ends without showing anything.
namespace platform {

class SingleInstance : public QObject {
    Q_OBJECT
  public:
    // The channel name: OSCILAB_INSTANCE_CHANNEL when set, otherwise per user.
    static QString defaultChannel();

    explicit SingleInstance(const QString& channel = defaultChannel(), QObject* parent = nullptr);

    // Asks a running instance to come forward. True when one received the request: this
    // process is then the second start and ends at once.
    bool activateRunningInstance();

    // Starts answering the requests of later starts. False when the channel could not be
    // taken (another instance took it meanwhile, or the system refused); the program then
    // runs anyway, as a second instance would when the first cannot be found.
    bool listen();

  signals:
    void activationRequested();

  private:
    QString channel_;
    LocalMessageServer server_;
};

}  // namespace platform
