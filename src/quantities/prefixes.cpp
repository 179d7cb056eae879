#include "quantities/prefixes.h"

#include <array>

namespace quantities {

QString lettrePrefixe(int index) {
    static const std::array<QString, indexPrefixeMax + 1> lettres = {QString(),
                                                                     QStringLiteral("y"),
                                                                     QStringLiteral("z"),
                                                                     QStringLiteral("a"),
                                                                     QStringLiteral("f"),
                                                                     QStringLiteral("p"),
                                                                     QStringLiteral("n"),
                                                                     QString(QChar(0x00B5)),
                                                                     QStringLiteral("m"),
                                                                     QString(),
                                                                     QStringLiteral("k"),
                                                                     QStringLiteral("M"),
                                                                     QStringLiteral("G"),
                                                                     QStringLiteral("T"),
                                                                     QStringLiteral("P"),
                                                                     QStringLiteral("E"),
                                                                     QStringLiteral("Z"),
                                                                     QStringLiteral("Y"),
                                                                     QString()};
    if (index < 0 || index > indexPrefixeMax) return QString();
    return lettres[static_cast<std::size_t>(index)];
}

QString suffixeExposant(QChar lettre) {
    switch (lettre.unicode()) {
        case 'E':
            return QStringLiteral("E+18");
        case 'G':
            return QStringLiteral("E+9");
        case 'M':
            return QStringLiteral("E+6");
        case 'P':
            return QStringLiteral("E+15");
        case 'T':
            return QStringLiteral("E+12");
        case 'a':
            return QStringLiteral("E-18");
        case 'f':
            return QStringLiteral("E-15");
        case 'k':
            return QStringLiteral("E+3");
        case 'm':
            return QStringLiteral("E-3");
        case 'n':
            return QStringLiteral("E-9");
        case 'p':
            return QStringLiteral("E-12");
        case 'y':
            return QStringLiteral("E-24");
        case 'z':
            return QStringLiteral("E-21");
        case 0x00B5:  // micro sign
        case 0x03BC:  // Greek small mu, which some keyboards give for the same key
            return QStringLiteral("E-6");
        default:
            return QString();
    }
}

}  // namespace quantities
