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
// every run channels of its own), otherwise base + "-" + the account's numeric id.
QString channelName(const QString& base, const char* environmentVariable);

// Where channels live: XDG_RUNTIME_DIR when it is a folder only this account can enter,
// otherwise "oscilab-<uid>" in the temporary folder, made with mode 0700 (or the next free
// "oscilab-<uid>-<n>" when another account took that name). Empty when there is none.
QString privateChannelFolder();

// The socket path of a channel: an absolute name as it is, any other name inside the private
// folder; empty when there is no private folder. Servers and clients of this file take
// either; only programs of this account are answered or spoken to (the peer's credentials
// are checked on every connection).
QString channelPath(const QString& name);

class LocalMessageServer : public QObject {
    Q_OBJECT
  public:
    explicit LocalMessageServer(QObject* parent = nullptr);
    ~LocalMessageServer() override;

    // Starts answering on the name. A name left behind by a program that ended without
    // closing it is taken over; a name that another live server of this account answers on
    // is not.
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
