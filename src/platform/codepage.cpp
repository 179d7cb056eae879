/*
 * Converts between QString and the one-byte code page through a single mapping, characterOf, used
 * in both directions. Bytes outside 0x80..0x9F are their own code points; those inside go through
 * kHigh. Encoding a character that is neither ASCII nor in U+00A0..U+00FF searches the 32 high
 * bytes for it.
 */
#include "platform/codepage.h"

namespace platform {
namespace {

// Characters of the bytes 0x80..0x9F; 0 marks the unassigned ones.
constexpr char16_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char16_t characterOf(unsigned char byte) {
    if (byte < 0x80 || byte > 0x9F) return byte;
    const char16_t c = kHigh[byte - 0x80];
    return c != 0 ? c : byte;
}

}  // namespace

QByteArray toCodePage(const QString& text) {
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // U+0080..U+009F is found only at the unassigned bytes, where characterOf returns the byte
        // itself; any other code point there becomes '?'.
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            bytes.append(static_cast<char>(u));
            continue;
        }
        char found = '?';
        for (int i = 0; i < 32; ++i) {
            if (characterOf(static_cast<unsigned char>(0x80 + i)) == u) {
                found = static_cast<char>(0x80 + i);
                break;
            }
        }
        bytes.append(found);
    }
    return bytes;
}

QString fromCodePage(const QByteArray& bytes) {
    QString text;
    text.reserve(bytes.size());
    for (const char b : bytes) text.append(QChar(characterOf(static_cast<unsigned char>(b))));
    return text;
}

}  // namespace platform
