#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

// Records what the partner receives, in a folder a test reads:
//   orders.txt    one line per order, in arrival order (the order's bytes as sent)
//   clip-<n>.txt  for the n-th order (from 1) that names the clipboard, the clipboard text in
//                 the 8-bit code page, exactly the bytes of the transfer text
//   opened.txt    one line per conversation opened
// A clipboard file is complete before its order line is written.
class PartnerRecorder : public QObject {
    Q_OBJECT
  public:
    explicit PartnerRecorder(const QString& folder, QObject* parent = nullptr);

    void conversationOpened();
    // Returns false for the stand-in's own order "QUIT".
    bool order(const QByteArray& macro);

  private:
    void append(const QString& file, const QByteArray& line);

    QString folder_;
    int count_ = 0;
};
