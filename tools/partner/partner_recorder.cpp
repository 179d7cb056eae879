/*
 * Records what arrives on the partner's channel as plain files in one folder. Each opened
 * conversation adds a line to opened.txt, and each order is appended to orders.txt. A CLIP| order
 * also saves the clipboard text in the code page.
 */
#include "partner_recorder.h"

#include <QDir>
#include <QFile>

#include "platform/clipboard.h"
#include "platform/codepage.h"

PartnerRecorder::PartnerRecorder(const QString& folder, QObject* parent)
    : QObject(parent), folder_(folder) {
    QDir().mkpath(folder_);
}

void PartnerRecorder::append(const QString& file, const QByteArray& line) {
    QFile f(QDir(folder_).filePath(file));
    if (f.open(QIODevice::Append)) f.write(line + '\n');
}

void PartnerRecorder::conversationOpened() {
    append(QStringLiteral("opened.txt"), QByteArrayLiteral("open"));
}

// QUIT is not recorded; returning false tells the caller to end.
bool PartnerRecorder::order(const QByteArray& macro) {
    if (macro == "QUIT") return false;
    ++count_;
    if (macro.startsWith("CLIP|")) {
        // count_ counts every order except QUIT, so clip-3.txt belongs to the third order.
        QFile f(QDir(folder_).filePath(QStringLiteral("clip-%1.txt").arg(count_)));
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(platform::toCodePage(platform::clipboardText()));
    }
    append(QStringLiteral("orders.txt"), macro);
    return true;
}
