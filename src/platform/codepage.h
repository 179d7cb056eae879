#pragma once

#include <QByteArray>
#include <QString>

// The 8-bit code page of the program's files and of the partner's texts: Windows-1252, one
// byte per character (Latin-1 with printable signs in 0x80..0x9F).
namespace platform {

// Ordinary conversion: a character the code page lacks becomes '?'.
QByteArray toCodePage(const QString& text);

// Every byte becomes the character the code page assigns to it; the five bytes the code page
// leaves unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the control characters of the same
// value, so that the way back gives the same bytes.
QString fromCodePage(const QByteArray& bytes);

}  // namespace platform
