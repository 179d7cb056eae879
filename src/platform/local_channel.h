#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

// Named local channels between the program, a second start of it and the partner program.
// A channel carries messages: 8-bit texts, each one ended by a zero byte, from the client to
// the server only. Sending does not wait for the receiver to handle the message.
namespace platform {

// The name of a channel: the value of the environment variable when it is set (tests give
// every run channels of its own), otherwise base + "-" + the user's login name, so that two
// users of one machine never meet.
QString channelName(const QString& base, const char* environmentVariable);

class LocalMessageServer : public QObject {
    Q_OBJECT
  public:
    explicit LocalMessageServer(QObject* parent = nullptr);
    ~LocalMessageServer() override;

    // Starts answering on the name. A name left behind by a program that ended without
    // closing it is taken over; a name that another live server answers on is not.
    bool listen(const QString& name);
    bool isListening() const;
    QString name() const;

  signals:
    // A client has opened a conversation.
    void opened();
    // One complete message, without its ending zero.
    void messageReceived(const QByteArray& message);

  private:
    void accept();
    void readFrom(QLocalSocket* socket);

    QLocalServer* server_;
    QHash<QLocalSocket*, QByteArray> pending_;  // bytes of an unfinished message
};

class LocalMessageClient {
  public:
    LocalMessageClient();
    ~LocalMessageClient();
    LocalMessageClient(const LocalMessageClient&) = delete;
    LocalMessageClient& operator=(const LocalMessageClient&) = delete;

    // Opens a conversation with the server of that name; false at once when none answers.
    bool open(const QString& name);
    bool isOpen() const;

    // Queues one message (a zero byte is appended). False when the channel refuses it.
    bool send(const QByteArray& message);

    void close();

  private:
    QLocalSocket* socket_;
};

// True when a server answers on the name (a conversation is opened and closed at once).
bool serverAnswers(const QString& name);

}  // namespace platform
