/*
 * Reads the expected export files from the build-defined folder and joins lines with CRLF endings.
 */
#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

// The hand-written expected files of tests/export/expected.
inline QByteArray expectedFile(const char* name) {
    QFile f(QStringLiteral(EXPECTED_DIR "/") + QString::fromLatin1(name));
    // A missing file yields text that cannot equal any export, so the comparison fails visibly.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("missing expected file");
}

inline QByteArray joinedCrLf(const QList<QByteArray>& lines) {
    QByteArray text;
    // Every line, the last included, ends with CRLF.
    for (const QByteArray& line : lines) text += line + "\r\n";
    return text;
}
