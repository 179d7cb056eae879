/*
 * A minimal client sends newline-ended commands over loopback TCP and reads each reply by its
 * framing, keeping surplus bytes in buffer_ for the next read. query returns the text before the
 * first line feed, and queryBlock returns a whole definite-length block through its line feed. Any
 * wait of 5 s without data gives up, and the caller sees an empty result.
 */
#include "raw_client.h"

bool RawClient::connectTo(quint16 port) {
    socket_.connectToHost(QStringLiteral("127.0.0.1"), port);
    if (!socket_.waitForConnected(5000)) return false;
    // Small commands go out at once instead of waiting for the previous one's acknowledgement.
    socket_.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    return true;
}

void RawClient::write(const QByteArray& command) {
    socket_.write(command + '\n');
    socket_.flush();
}

// Appends until buffer_ holds at least the given count; anything beyond it stays for the next
// reply.
bool RawClient::waitFor(qsizetype bytes) {
    while (buffer_.size() < bytes) {
        if (!socket_.waitForReadyRead(5000)) return false;
        buffer_.append(socket_.readAll());
    }
    return true;
}

QByteArray RawClient::query(const QByteArray& command) {
    write(command);
    qsizetype end = -1;
    while ((end = buffer_.indexOf('\n')) < 0) {
        if (!socket_.waitForReadyRead(5000)) return {};
        buffer_.append(socket_.readAll());
    }
    const QByteArray line = buffer_.left(end);
    buffer_.remove(0, end + 1);
    return line;
}

QByteArray RawClient::queryBlock(const QByteArray& command) {
    write(command);
    if (!waitFor(2)) return {};
    // The digit after '#' gives how many length digits follow; e.g. "#800000200" has 8 digits and
    // length 200, so total is 2 + 8 + 200 + 1 = 211 bytes.
    const int digits = buffer_[1] - '0';
    if (digits < 1 || digits > 9 || !waitFor(2 + digits)) return {};
    const qsizetype length = buffer_.mid(2, digits).toLongLong();
    const qsizetype total = 2 + digits + length + 1;  // and the line feed
    if (!waitFor(total)) return {};
    const QByteArray block = buffer_.left(total);
    buffer_.remove(0, total);
    return block;
}

qint64 rawAcquisition(RawClient& client) {
    qint64 bytes = 0;
    for (int channel = 1; channel <= 2; ++channel) {
        client.write(":WAV:SOUR CHAN" + QByteArray::number(channel));
        client.query(":WAV:POIN?");
        client.query("WAV:PRE?");
        const QByteArray block = client.queryBlock(":WAV:DATA?");
        // Takes the header and the trailing line feed off the block size, counting data bytes
        // only.
        if (!block.isEmpty()) bytes += block.size() - 2 - (block[1] - '0') - 1;
    }
    return bytes;
}
