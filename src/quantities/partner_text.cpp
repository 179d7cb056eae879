#include "quantities/partner_text.h"

namespace {

// Tracella's byte for a Greek letter, or 0 when the character is not one of its letters.
char octetGrec(char16_t c) {
    switch (c) {
        case u'\u03B1':
            return '\x80';  // α
        case u'\u03B2':
            return '\x81';  // β
        case u'\u03C7':
            return '\x82';  // χ
        case u'\u03B4':
            return '\x83';  // δ
        case u'\u03B5':
            return '\x84';  // ε
        case u'\u03C6':
            return '\x85';  // φ
        case u'\u03B3':
            return '\x86';  // γ
        case u'\u03B7':
            return '\x87';  // η
        case u'\u03BB':
            return '\x88';  // λ
        case u'\u03BD':
            return '\x8A';  // ν
        case u'\u03C0':
            return '\x8B';  // π
        case u'\u03B8':
            return '\x8C';  // θ
        case u'\u03C1':
            return '\x8D';  // ρ
        case u'\u03C3':
            return '\x8E';  // σ
        case u'\u03C4':
            return '\x8F';  // τ
        case u'\u03C9':
            return '\x90';  // ω
        case u'\u03BE':
            return '\x93';  // ξ
        case u'\u03C8':
            return '\x94';  // ψ
        case u'\u03B6':
            return '\x95';  // ζ
        case u'\u0394':
            return '\x96';  // Δ
        case u'\u03A6':
            return '\x97';  // Φ
        case u'\u0393':
            return '\x98';  // Γ
        case u'\u039B':
            return '\x99';  // Λ
        case u'\u03A0':
            return '\x9A';  // Π
        case u'\u0398':
            return '\x9B';  // Θ
        case u'\u03A3':
            return '\x9C';  // Σ
        case u'\u03A9':
            return '\x9D';  // Ω
        case u'\u039E':
            return '\x9E';  // Ξ
        case u'\u03A8':
            return '\x9F';  // Ψ
        case u'\u03BA':
            return 'k';  // κ has no code of its own
        case u'\u03BC':
            return '\xB5';  // μ shares the micro sign
        default:
            return 0;
    }
}

}  // namespace

QByteArray codeGrec(const QString& texte) {
    QByteArray octets;
    octets.reserve(texte.size());
    for (const QChar c : texte) {
        const char grec = octetGrec(c.unicode());
        octets.append(grec != 0 ? grec : static_cast<char>(c.unicode() & 0xFF));
    }
    return octets;
}
