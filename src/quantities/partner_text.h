#pragma once

#include <QByteArray>
#include <QString>

// Text in Tracella's 8-bit convention.

// Markers that open the lines of Tracella documents: '£' opens a header section line
// ("£3 NOM VAR"), '&' a count line inside a page and every graph description line.
inline constexpr char16_t marqueSection = u'\u00A3';
inline constexpr char16_t marqueCompte = u'&';
// The same markers as bytes of an 8-bit document.
inline constexpr char octetSection = '\xA3';
inline constexpr char octetCompte = '&';

// One byte per UTF-16 unit: Greek letters take Tracella's own codes (α 0x80, Δ 0x96, μ 0xB5 like
// the micro sign, κ the letter k), every other character the low 8 bits of its code, so that
// ASCII and the Latin-1 signs (é, °, µ, ²) keep their usual bytes.
QByteArray codeGrec(const QString& texte);
